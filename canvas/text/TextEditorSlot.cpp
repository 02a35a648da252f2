/*
 * Builds a text box's editor on first use: get asks the owner, whose MakeEditor must deliver it
 * through Hold.
 */
#include "canvas/text/TextEditorSlot.h"

#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"

TextEditorSlot::TextEditorSlot() = default;

// The held types are complete here, as deleting them requires.
TextEditorSlot::~TextEditorSlot() = default;

void TextEditorSlot::SetOwner(TextGraphic* owner)
{
    owner_ = owner;
    shape_ = std::make_unique<DialogTemplate>(CRicheditDialog::TemplateInForce());
}

CRicheditDialog* TextEditorSlot::get() const
{
    if (!made_ && owner_)
        owner_->MakeEditor();
    return made_.get();
}

void TextEditorSlot::Hold(std::unique_ptr<CRicheditDialog> editor)
{
    made_ = std::move(editor);
}
