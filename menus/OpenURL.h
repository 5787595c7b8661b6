#pragma once
// A link control: opens its address in the desktop's browser.
#include <string>

#include "common/Platform.h"
#include "platform/services/Browser.h"

namespace Vrak {

class OpenURL : public Component {
public:
    void OpenWebURL(const std::string& url) { Browser::OpenURL(url); }
};

}  // namespace Vrak
