#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/ui/HtmlColor.h"
#include "platform/ui/Utf8.h"

namespace tolvan {

std::string RichText::plainText() const {
    std::string out;
    for (auto& run : runs) out += run.text;
    return out;
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

class Parser {
public:
    explicit Parser(const TextStyle& base) : base_(base), colors_{base.color}, sizes_{base.size} {}

    // Applies a tag's effect; false when the text between < and > is not a tag we know.
    bool Tag(std::string_view tag) {
        size_t eq = tag.find('=');
        std::string name = Lower(tag.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquoted(tag.substr(eq + 1));
        bool hasValue = eq != std::string_view::npos;

        if (!hasValue) {
            if (name == "b") return Open([&] { ++bold_; });
            if (name == "i") return Open([&] { ++italic_; });
            if (name == "u") return Open([&] { ++underline_; });
            if (name == "/b") return Close(bold_ > 0, [&] { --bold_; });
            if (name == "/i") return Close(italic_ > 0, [&] { --italic_; });
            if (name == "/u") return Close(underline_ > 0, [&] { --underline_; });
            if (name == "/color") return Close(colors_.size() > 1, [&] { colors_.pop_back(); });
            if (name == "/size") return Close(sizes_.size() > 1, [&] { sizes_.pop_back(); });
            if (name == "/link") return Close(!linkStack_.empty(), [&] { linkStack_.pop_back(); });
            if (name.size() > 1 && name[0] == '#') {
                auto c = ParseHtmlColor(tag);
                return c && Open([&] { colors_.push_back(*c); });
            }
            return false;
        }
        if (name == "color") {
            auto c = ParseHtmlColor(value);
            return c && Open([&] { colors_.push_back(*c); });
        }
        if (name == "size") {
            auto size = ParseSize(value);
            return size && Open([&] { sizes_.push_back(*size); });
        }
        if (name == "link") {
            return Open([&] {
                result_.links.push_back({UnescapeRichText(value), {}});
                linkStack_.push_back(static_cast<int>(result_.links.size()) - 1);
            });
        }
        return false;
    }

    void Literal(std::string_view text) { pending_ += text; }

    RichText Finish() {
        Flush();
        return std::move(result_);
    }

private:
    template <typename F>
    bool Open(F&& apply) {
        Flush();
        apply();
        return true;
    }
    template <typename F>
    bool Close(bool isOpen, F&& apply) {
        if (!isOpen) return false;
        Flush();
        apply();
        return true;
    }

    std::optional<float> ParseSize(std::string_view v) const {
        bool percent = !v.empty() && v.back() == '%';
        if (percent) v.remove_suffix(1);
        float n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc() || end != v.data() + v.size() || n < 0) return std::nullopt;
        return percent ? sizes_.back() * n / 100 : n;
    }

    void Flush() {
        if (pending_.empty()) return;
        TextRun run;
        run.color = colors_.back();
        run.size = sizes_.back();
        run.bold = base_.bold || bold_ > 0;
        run.italic = base_.italic || italic_ > 0;
        run.underline = underline_ > 0;
        run.link = linkStack_.empty() ? -1 : linkStack_.back();
        if (run.link >= 0) result_.links[run.link].text += pending_;
        auto& runs = result_.runs;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.color == run.color && last.size == run.size && last.bold == run.bold && last.italic == run.italic &&
                last.underline == run.underline && last.link == run.link) {
                last.text += pending_;
                pending_.clear();
                return;
            }
        }
        run.text = std::move(pending_);
        pending_.clear();
        runs.push_back(std::move(run));
    }

    TextStyle base_;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    int bold_ = 0, italic_ = 0, underline_ = 0;
    std::vector<int> linkStack_;
    std::string pending_;
    RichText result_;
};

struct Glyph {
    int run;
    size_t begin, end;  // bytes in the run's text
    char32_t cp;
    float size;
    float advance;
};

struct Line {
    size_t begin, end;  // glyphs, the line break excluded
    float width = 0;
    float height = 0;
};

}  // namespace

std::string EscapeRichText(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

std::string UnescapeRichText(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    for (size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '&' && markup.substr(i, 4) == "&lt;") {
            out += '<';
            i += 3;
        } else if (markup[i] == '&' && markup.substr(i, 5) == "&amp;") {
            out += '&';
            i += 4;
        } else {
            out += markup[i];
        }
    }
    return out;
}

RichText ParseRichText(std::string_view source, const TextStyle& base, bool richText) {
    Parser parser(base);
    if (!richText) {
        parser.Literal(source);
        return parser.Finish();
    }
    size_t i = 0;
    while (i < source.size()) {
        size_t open = source.find('<', i);
        if (open == std::string_view::npos) {
            parser.Literal(UnescapeRichText(source.substr(i)));
            break;
        }
        parser.Literal(UnescapeRichText(source.substr(i, open - i)));
        size_t close = source.find('>', open + 1);
        size_t nextOpen = source.find('<', open + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
            !parser.Tag(source.substr(open + 1, close - open - 1))) {
            parser.Literal("<");
            i = open + 1;
            continue;
        }
        i = close + 1;
    }
    return parser.Finish();
}

TextBlock LayOutText(const RichText& text, const TextLayoutOptions& options) {
    std::vector<Glyph> glyphs;
    for (int r = 0; r < static_cast<int>(text.runs.size()); ++r) {
        const TextRun& run = text.runs[r];
        float size = run.size * options.scale;
        for (size_t i = 0; i < run.text.size();) {
            size_t begin = i;
            char32_t cp = utf8::Next(run.text, i);
            glyphs.push_back({r, begin, i, cp, size, cp == U'\n' ? 0 : size * GlyphMetrics::kAdvance});
        }
    }

    constexpr float kSlack = 1e-3f;
    bool wrap = options.wrap && options.area.x > 0;
    std::vector<Line> lines;
    size_t start = 0;
    float width = 0;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t lastSpace = kNone;  // the last space of the line so far
    auto endLine = [&](size_t end, size_t next) {
        lines.push_back({start, end});
        start = next;
        width = 0;
        for (size_t g = start; g < next; ++g) width += glyphs[g].advance;
        lastSpace = kNone;
    };
    for (size_t g = 0; g < glyphs.size(); ++g) {
        char32_t cp = glyphs[g].cp;
        if (cp == U'\n') {
            endLine(g, g + 1);
            continue;
        }
        if (wrap && g > start && width + glyphs[g].advance > options.area.x + kSlack) {
            if (cp == U' ') {  // the space at a break is dropped
                endLine(g, g + 1);
                continue;
            }
            if (lastSpace != kNone && lastSpace > start) {
                size_t space = lastSpace;
                lines.push_back({start, space});
                start = space + 1;
                width = 0;
                for (size_t k = start; k < g; ++k) width += glyphs[k].advance;
                lastSpace = kNone;
            } else {
                endLine(g, g);  // a word longer than the line breaks where it must
            }
        }
        if (cp == U' ') lastSpace = g;
        width += glyphs[g].advance;
    }
    if (!glyphs.empty()) lines.push_back({start, glyphs.size()});

    TextBlock block;
    float baseSize = text.runs.empty() ? 0 : text.runs.front().size * options.scale;
    for (Line& line : lines) {
        float tallest = 0;
        for (size_t g = line.begin; g < line.end; ++g) {
            line.width += glyphs[g].advance;
            tallest = std::max(tallest, glyphs[g].size);
        }
        if (tallest == 0) tallest = line.end < glyphs.size() ? glyphs[line.end].size : baseSize;  // an empty line
        line.height = tallest * GlyphMetrics::kLineHeight * options.lineSpacing;
        if (line.width > options.area.x + kSlack) block.fits = false;
    }
    float height = 0;
    size_t kept = 0;
    for (; kept < lines.size(); ++kept) {
        if (options.truncate && height + lines[kept].height > options.area.y + kSlack) break;
        height += lines[kept].height;
    }
    if (kept < lines.size()) block.fits = false;
    lines.resize(kept);
    if (height > options.area.y + kSlack) block.fits = false;

    Vec2 align = AnchorFactors(options.alignment);
    float top = height + (options.area.y - height) * align.y;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        const Line& line = lines[l];
        float bottom = top - line.height;
        float x = (options.area.x - line.width) * align.x;
        for (size_t g = line.begin; g < line.end;) {
            size_t first = g;
            float w = 0;
            while (g < line.end && glyphs[g].run == glyphs[first].run) w += glyphs[g++].advance;
            const Glyph& a = glyphs[first];
            const Glyph& b = glyphs[g - 1];
            block.pieces.push_back({a.run, text.runs[a.run].text.substr(a.begin, b.end - a.begin), {x, bottom, w, line.height}, l});
            x += w;
        }
        block.size.x = std::max(block.size.x, line.width);
        top = bottom;
    }
    block.size.y = height;
    block.lineCount = static_cast<int>(lines.size());
    return block;
}

}  // namespace tolvan
