#include "social/profile/OpenHyperlinks.h"

#include <algorithm>
#include <regex>

#include "platform/core/Log.h"
#include "platform/services/Browser.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace Pellum {

namespace {

const std::regex& AddressPattern() {
    // The chat's address pattern as it has always been; ".-:" is a range, so a host takes no hyphen.
    static const std::regex pattern(R"(((http://|https://|www\.)([A-Z0-9.-:]{1,})\.[0-9A-Z?;~&#=\-_\./]{2,}))",
                                    std::regex::ECMAScript | std::regex::icase);
    return pattern;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

constexpr std::string_view kEscapedLess = "&lt;";

}  // namespace

std::string OpenHyperlinks::ShortLink(const std::string& url) {
    std::string shown = url;
    if (url.size() > kShownLength) shown = url.substr(0, kHeadLength) + "..." + url.substr(url.size() - kTailLength);
    // The label holds markup: the address and its text go in escaped, so none of their
    // characters can close the link or open a tag.
    return "<#7f7fe5><u><link=\"" + tolvan::EscapeRichText(url) + "\">" + tolvan::EscapeRichText(shown) + "</link></u></color>";
}

void OpenHyperlinks::CheckLinks() {
    Addresses.clear();
    if (!Label) return;
    const std::string source = Label->text;
    std::string result;
    result.reserve(source.size());
    // An address never spans a line break or a '<' (escaped as "&lt;"), so the text is
    // scanned in those pieces: the escape cannot lengthen an address, and the matcher,
    // whose cost grows with its input, sees one piece at a time.
    size_t begin = 0;
    while (begin < source.size()) {
        size_t stop = std::min(source.find('\n', begin), source.find(kEscapedLess, begin));
        if (stop == std::string::npos) stop = source.size();
        LinkPiece(std::string_view(source).substr(begin, stop - begin), result);
        if (stop == source.size()) break;
        const size_t boundary = source[stop] == '\n' ? 1 : kEscapedLess.size();
        result.append(source, stop, boundary);
        begin = stop + boundary;
    }
    Label->text = result;
}

void OpenHyperlinks::LinkPiece(std::string_view piece, std::string& out) {
    if (piece.size() > kMaxScannedLine) {
        out.append(piece);
        return;
    }
    // One pass: every address is replaced where it stands, never again inside the markup
    // written for an earlier one.
    const char* last = piece.data();
    for (std::cregex_iterator it(piece.data(), piece.data() + piece.size(), AddressPattern()), end; it != end; ++it) {
        const auto& match = (*it)[0];
        out.append(last, match.first);
        const std::string address = tolvan::UnescapeRichText(std::string_view(match.first, match.length()));
        out += ShortLink(address);
        if (std::find(Addresses.begin(), Addresses.end(), address) == Addresses.end()) Addresses.push_back(address);
        last = match.second;
    }
    out.append(last, piece.data() + piece.size());
}

std::string OpenHyperlinks::AddressToOpen(const std::string& linkID) const {
    if (std::find(Addresses.begin(), Addresses.end(), linkID) == Addresses.end()) return {};
    if (StartsWithNoCase(linkID, "www.")) return "https://" + linkID;
    if (StartsWithNoCase(linkID, "http://") || StartsWithNoCase(linkID, "https://")) return linkID;
    return {};
}

void OpenHyperlinks::OnPointerClick(tolvan::PointerEventData& data) {
    if (!Label) return;
    const int index = Label->FindLinkAt(data.position);
    tolvan::Log::Info("Click index = " + std::to_string(index));
    if (index < 0) return;
    const auto links = Label->links();
    if (index >= static_cast<int>(links.size())) return;
    const std::string address = AddressToOpen(links[index].id);
    if (address.empty()) {
        tolvan::Log::Warning("Not opening \"" + links[index].id + "\": the message made no such link");
        return;
    }
    tolvan::Browser::OpenURL(address);
}

}  // namespace Pellum
