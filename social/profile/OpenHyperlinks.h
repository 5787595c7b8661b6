#pragma once
// Turns web addresses in a chat label into shortened, clickable links, and opens the full
// address of the link tapped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {
class Text;
}

namespace Pellum {

class OpenHyperlinks : public tolvan::Component, public tolvan::PointerClickHandler {
public:
    static constexpr size_t kShownLength = 28;  // "..." and 25 characters
    static constexpr size_t kHeadLength = 9;
    static constexpr size_t kTailLength = 16;
    // A longer stretch without a break is left as text: no address is that long, and the
    // matcher's cost grows with its input.
    static constexpr size_t kMaxScannedLine = 16384;

    tolvan::Ref<tolvan::Text> Label;
    // The addresses the last CheckLinks linked: the only ones a tap opens.
    std::vector<std::string> Addresses;

    void CheckLinks();
    static std::string ShortLink(const std::string& url);
    // What a tap on a link with this id opens: an address CheckLinks linked, "https://"
    // before "www."; empty for anything else.
    std::string AddressToOpen(const std::string& linkID) const;
    void OnPointerClick(tolvan::PointerEventData& data) override;

private:
    void LinkPiece(std::string_view piece, std::string& out);
};

}  // namespace Pellum
