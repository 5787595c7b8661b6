#pragma once
// An editable line of text. A click focuses it; typing then goes through the content
// type's filter and the character limit; Enter, Escape or a click elsewhere ends the edit.
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tolvan {

class Text;
class Graphic;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password };
enum class LineType { SingleLine, MultiLineNewline };

class InputField : public Selectable, public TextInputHandler {
public:
    Ref<Text> textComponent;   // shows the text (masked for passwords)
    Ref<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;    // in characters; 0 for none
    bool readOnly = false;
    char32_t asteriskChar = U'*';
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;  // Enter on a single line, before the edit ends

    void Awake() override;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);  // cut to the limit; raises onValueChanged when it changes
    void SetTextWithoutNotify(std::string_view text);
    std::string shownText() const;        // what the label shows
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    void ActivateInputField();
    void DeactivateInputField();          // ends the edit: raises onEndEdit

    // Whether ch may go in at position pos of text, and as which character (0: refused).
    static char32_t Validate(ContentType type, std::u32string_view text, int pos, char32_t ch);

    void OnPointerDown(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view text) override;
    void OnKey(UiKey key) override;
    bool TakesKeys() const override { return focused_; }

private:
    void Store(std::u32string text, bool notify);
    void UpdateLabel();

    std::string text_;
    std::u32string chars_;
    std::string textAtFocus_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace tolvan
