#include "social/profile/OpenHyperlinks.h"

// Filled in by its own work; empty so that the rest links.
namespace Pellum {

void OpenHyperlinks::CheckLinks() {}
std::string OpenHyperlinks::ShortLink(const std::string& url) { return {}; }
void OpenHyperlinks::OnPointerClick(tolvan::PointerEventData& data) {}

}  // namespace Pellum
