/*
 * Keeps the edited text in two forms, code points in chars_ and UTF-8 in text_, with a caret that
 * counts code points. Typed characters pass through Validate one at a time, and typing, deleting
 * and setting text all end in Store, which applies the limit, refreshes the label and tells
 * listeners. An edit begins in ActivateInputField, reached by selection or by a press, and ends in
 * DeactivateInputField. The text saved at the start is what Escape puts back.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace tolvan {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Letters of ASCII and of Latin-1, so names like "Åsa" and "Jürgen" can be typed.
bool IsLatin1Letter(char32_t c) { return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7; }
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || IsLatin1Letter(c); }
// ß (0xDF) and ÿ (0xFF) count as lower case although ToUpper returns them unchanged, so a name may
// begin with either as typed.
bool IsLower(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7); }
bool IsUpper(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
// In both ranges the two cases lie 32 apart: å (0xE5) becomes Å (0xC5).
char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;  // ß and ÿ have no single upper case here
}
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";

}  // namespace

// Judges one insertion by the characters around it. SetText does not come through here, so text
// set from code can hold characters that typing would refuse.
char32_t InputField::Validate(ContentType type, std::u32string_view text, int pos, char32_t ch) {
    // Line breaks fall in this range too, so OnTextInput has to deal with them before it calls
    // here.
    if (ch < 0x20 || ch == 0x7F) return 0;
    pos = std::clamp(pos, 0, static_cast<int>(text.size()));
    // The start of the text counts as a space, which makes the first letter of a name a capital.
    // The end counts as a line break, which none of the tests on the next character match.
    char32_t before = pos > 0 ? text[pos - 1] : U' ';
    char32_t after = pos < static_cast<int>(text.size()) ? text[pos] : U'\n';
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password:
            return ch;
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber: {
            bool signFirst = !text.empty() && text[0] == U'-';
            if (pos == 0 && signFirst) return 0;  // nothing goes in front of the sign
            if (IsDigit(ch)) return ch;
            if (ch == U'-' && pos == 0 && !signFirst) return ch;
            // The text is checked while half typed, so "-" or "." alone can stand in the field.
            // Code that parses a number from it must expect that.
            if (ch == U'.' && type == ContentType::DecimalNumber && text.find(U'.') == std::u32string_view::npos) return ch;
            return 0;
        }
        case ContentType::Alphanumeric:
            return IsDigit(ch) || IsAsciiLetter(ch) ? ch : 0;
        case ContentType::Name:
            // Capitals start each word and only there; one apostrophe; single spaces between words.
            if (IsLetter(ch)) {
                // Typing "anna mAria" gives "Anna Maria": the m follows a space and is raised, the
                // A follows a letter and is lowered. After an apostrophe either case stays as
                // typed.
                if (IsLower(ch) && before == U' ') return ToUpper(ch);
                if (IsUpper(ch) && before != U' ' && before != U'\'') return ToLower(ch);
                return ch;
            }
            if (ch == U'\'')
                return before != U' ' && before != U'\'' && after != U'\'' && text.find(U'\'') == std::u32string_view::npos
                           ? ch
                           : 0;
            // Both neighbours are tested because the caret may stand in the middle of the text,
            // where a space could double the one after it.
            if (ch == U' ')
                return pos > 0 && before != U' ' && before != U'\'' && after != U' ' && after != U'\'' ? ch : 0;
            return 0;
        case ContentType::EmailAddress:
            if (IsDigit(ch) || IsAsciiLetter(ch)) return ch;
            if (ch == U'@') return text.find(U'@') == std::u32string_view::npos ? ch : 0;
            if (kEmailSpecials.find(ch) != std::u32string_view::npos) return ch;
            if (ch == U'.') return before != U'.' && after != U'.' ? ch : 0;
            return 0;
    }
    return 0;
}

// Brings chars_ in line with whatever text_ already holds, without raising onValueChanged.
void InputField::Awake() {
    Selectable::Awake();
    chars_ = utf8::Decode(text_);
    UpdateLabel();
}

void InputField::SetText(std::string_view text) { Store(utf8::Decode(text), true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Store(utf8::Decode(text), false); }

// The limit cuts code points, so it can't split a UTF-8 sequence: with a limit of 3, "Åsas"
// becomes "Åsa", which is 4 bytes. Fields and label are up to date before listeners run, so a
// listener can read the new text or set another.
void InputField::Store(std::u32string chars, bool notify) {
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit) chars.resize(characterLimit);
    std::string encoded = utf8::Encode(chars);
    caret_ = std::min(caret_, static_cast<int>(chars.size()));
    // Must be compared before text_ is overwritten below.
    bool changed = encoded != text_;
    chars_ = std::move(chars);
    text_ = std::move(encoded);
    UpdateLabel();
    if (changed && notify) onValueChanged.Invoke(text_);
}

std::string InputField::shownText() const {
    if (contentType != ContentType::Password) return text_;
    // One mask character per code point, not per byte.
    return utf8::Encode(std::u32string(chars_.size(), asteriskChar));
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) label->text = shownText();
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(chars_.empty());
}

void InputField::SetCaretPosition(int position) { caret_ = std::clamp(position, 0, static_cast<int>(chars_.size())); }

// focused_ is set before Select(), so if selecting leads back here through OnSelect, the second
// call returns at once.
void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    textAtFocus_ = text_;
    caret_ = static_cast<int>(chars_.size());
    Select();
}

// focused_ is cleared before the event, so a listener that calls this again does not raise
// onEndEdit twice.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    ActivateInputField();  // already selected but not editing, after Enter ended the last edit
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnTextInput(std::string_view text) {
    if (!focused_ || readOnly || !IsInteractable()) return;
    for (char32_t ch : utf8::Decode(text)) {
        if (!focused_) return;  // a listener ended the edit
        if (ch == U'\r' || ch == U'\n') {
            // A break inside typed text ends the edit and drops the rest: "ab\ncd" leaves "ab".
            // onSubmit is not raised on this path.
            if (lineType == LineType::SingleLine) {
                DeactivateInputField();
                return;
            }
            if (contentType != ContentType::Standard) continue;
        } else {
            ch = Validate(contentType, chars_, caret_, ch);
            if (ch == 0) continue;
        }
        // Skips the character but keeps looping, so a later line break can still end a single-line
        // edit.
        if (characterLimit > 0 && static_cast<int>(chars_.size()) >= characterLimit) continue;
        std::u32string next = chars_;
        next.insert(next.begin() + caret_, ch == U'\r' ? U'\n' : ch);
        // Moved before Store, so listeners find the caret already behind the new character.
        ++caret_;
        Store(std::move(next), true);
    }
}

void InputField::OnKey(UiKey key) {
    if (!focused_) return;
    int size = static_cast<int>(chars_.size());
    switch (key) {
        case UiKey::Backspace:
            if (!readOnly && caret_ > 0) {
                std::u32string next = chars_;
                // The caret steps back first, then the character it now stands at goes: in "abc"
                // with the caret at 2, b is removed and the caret ends at 1.
                next.erase(next.begin() + --caret_);
                Store(std::move(next), true);
            }
            break;
        case UiKey::Delete:
            if (!readOnly && caret_ < size) {
                std::u32string next = chars_;
                next.erase(next.begin() + caret_);
                Store(std::move(next), true);
            }
            break;
        case UiKey::Left: caret_ = std::max(0, caret_ - 1); break;
        case UiKey::Right: caret_ = std::min(size, caret_ + 1); break;
        case UiKey::Home: caret_ = 0; break;
        case UiKey::End: caret_ = size; break;
        case UiKey::Enter:
            if (lineType == LineType::SingleLine) {
                // A listener may end the edit itself; the call below then does nothing.
                onSubmit.Invoke(text_);
                DeactivateInputField();
            }
            else OnTextInput("\n");
            break;
        case UiKey::Escape:
            // Restored before the edit ends, so onEndEdit carries the old text.
            Store(utf8::Decode(textAtFocus_), true);  // cancelled: back to the text the edit began with
            DeactivateInputField();
            break;
        case UiKey::Tab: break;
    }
}

}  // namespace tolvan
