#pragma once
// Where a graphic keeps its in-place editor window. The text kinds make theirs when it is first
// asked for, not with the graphic: a document read, pasted or received builds no window and
// lays no text out until a box is shown or edited. Every other graphic has none; the slot then
// reads as empty.

#include <cstddef>
#include <memory>

class CRicheditDialog;
class TextGraphic;
struct DialogTemplate;

class TextEditorSlot {
public:
    TextEditorSlot();
    ~TextEditorSlot();
    TextEditorSlot(const TextEditorSlot&) = delete;
    TextEditorSlot& operator=(const TextEditorSlot&) = delete;

    // The text box whose editor this is; it makes the editor on the first ask, on the editor
    // template in force now.
    void SetOwner(TextGraphic* owner);
    const DialogTemplate& Shape() const { return *shape_; }
    // Whether the graphic has an editor, made or still to make.
    explicit operator bool() const { return made_ || owner_; }
    bool Made() const { return made_ != nullptr; }
    friend bool operator==(const TextEditorSlot& slot, std::nullptr_t) { return !slot; }
    // The editor, made now when it was not yet.
    CRicheditDialog* get() const;
    CRicheditDialog* operator->() const { return get(); }
    CRicheditDialog& operator*() const { return *get(); }
    // The owner's editor as it made it.
    void Hold(std::unique_ptr<CRicheditDialog> editor);

private:
    TextGraphic* owner_ = nullptr;
    std::unique_ptr<DialogTemplate> shape_;
    std::unique_ptr<CRicheditDialog> made_;
};
