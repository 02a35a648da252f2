/*
 * Replaces a page's question in one undo step. ApplyQuestion records the loaded settings, takes
 * off the graphics of an earlier question, fills the page's voting table and then clones the
 * graphics of a template page onto the root graphic. The table is filled before the cloning
 * because the graphics take their texts, label kind and points from it. setTemplateText gives each
 * text graphic its text, font size and box. The step opened at the start is closed on both ways
 * out.
 */
#include "whiteboard/response/voteedit/QuestionApply.h"

#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/voteedit/VoteEditRules.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <QFont>
#include <QFontMetricsF>
#include <memory>
#include <utility>

namespace {

// Used twice for each text: as points in the editor and as pixels when measuring.
constexpr int kQuestionSize = 30, kChoiceSize = 24;

bool isQuestionGraphic(Graphic* graphic)
{
    return dynamic_cast<VotingQuestionGraphic*>(graphic) || dynamic_cast<VotingChoiceGraphic*>(graphic);
}

// The text in the graphic's editor at size points, and the graphic sized to it.
void setTemplateText(TextGraphic& graphic, const QString& text, int size, float pageWidth)
{
    // The text goes in before the format, because the selection below must cover the new text.
    graphic.InputText(text);
    if (graphic.editor) {
        CAutoRichEditCtrl& rich = graphic.editor->richEdit;
        CHARFORMAT format;
        format.dwMask = CFM_SIZE;
        // Character heights are in twips, twenty to a point: size 30 gives 600.
        format.yHeight = LONG(size * 20);
        rich.SetSel(0, -1);
        rich.SetSelectionCharFormat(format);
        // The default format is set as well, so that text typed outside the formatted run has the
        // same size.
        rich.SetDefaultCharFormat(format);
        rich.SetSel(0, 0);
    }
    QFont font(QString::fromUtf16(kQuestionMeasureFamily));
    font.setPixelSize(size);
    const QRectF measured = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, 1000), 0, text);
    // The byte count matters only when nothing was measured, as with an empty text.
    const QSizeF box = TemplateTextBox(measured.size(), size, int(text.toLocal8Bit().size()), pageWidth,
        graphic.frame.X, graphic.frame.Width);
    graphic.frame.Width = float(box.width());
    graphic.frame.Height = float(box.height());
    // The frame is in page units and the editor window in zoomed pixels; SWP_NOMOVE makes the two
    // zeros count for nothing.
    if (graphic.editor)
        graphic.editor->SetWindowPos(nullptr, 0, 0, int(box.width() * graphic.editorZoom),
            int(box.height() * graphic.editorZoom), SWP_NOMOVE | SWP_NOZORDER);
    graphic.SaveBaseRicheditRtf();
    graphic.GenerateImage();
    graphic.subjectDidChanged();
}

std::unique_ptr<LxDocument> readTemplate(const std::filesystem::path& file)
{
    LxDocUNArchiver reader;
    if (!reader.LoadFile(file.string()))
        return nullptr;
    auto document = std::make_unique<LxDocument>();
    // A document without pages counts as unreadable, so the caller may take page count - 1
    // unchecked.
    if (!document->decode(reader, nullptr, nullptr, nullptr) || document->count < 1)
        return nullptr;
    return document;
}

} // namespace

bool ApplyQuestion(UndoContext& undo, Canvas& page, VotingTable loaded, const QuestionEdit& edit,
    const std::filesystem::path& installFolder)
{
    const QString caption = LocalText(u"CUndoTip", u"EditVotingInfo", u"Edit Voting Info");
    BeginUndoDataSet(undo, &page, caption);
    if (!IsSharedClientPage(undo, &page)) {
        // Undo gives back what the page had when the editor loaded it.
        std::swap(page.votingTable, loaded);
        // The recorder takes only the page, so the loaded table stands in for the call. The second
        // swap brings back the options changed since loading.
        RecordUndoCanvasVoteInfo(&page);
        std::swap(page.votingTable, loaded);
    }
    Graphic& root = *page.GetRootGraphic();
    // Tested before kind is set to 2 below; only a page that already holds a question is searched
    // for old graphics.
    if (page.votingTable.kind == 2) {
        const bool clientPage = IsSharedClientPage(undo, &page);
        // A copy, since RemoveGraphics changes the root's own list during the loop.
        const std::vector<Graphic*> children = root.subgraphics;
        for (Graphic* graphic : children) {
            if (!isQuestionGraphic(graphic))
                continue;
            // The removed graphic now belongs to this loop: it is deleted or handed to the undo
            // step together with its old index.
            const int index = root.RemoveGraphics(graphic);
            if (clientPage) {
                delete graphic; // no step holds what goes from a client page
                continue;
            }
            graphic->canvas = &page;
            RecordUndoRemove(undo, graphic, index);
        }
    }
    VotingTable& table = page.votingTable;
    table.kind = 2;
    table.question = edit.question;
    table.points = ParsePoints(edit.points);
    // Choices past the sixth are dropped. With three choices answers[0] to answers[2] are written
    // and the later entries stay as they were.
    const int count = int(std::min<size_t>(edit.choices.size(), 6));
    table.choiceCount = static_cast<signed char>(count);
    for (int i = 0; i < count; ++i)
        table.answers[i] = edit.choices[size_t(i)].text;

    const std::unique_ptr<LxDocument> templates = readTemplate(QuestionTemplateFile(installFolder, count));
    if (!templates) {
        undo.addToOpenStep = 0;
        return false;
    }
    // The template's last page is the model. Its graphics are cloned once more below, so the page
    // shares none with the model, which is freed on return.
    const std::unique_ptr<Canvas> model(templates->GetCanvas(templates->count - 1)->Clone());
    const float pageWidth = page.size.Width;
    // Counts the choice graphics in the order the template holds them; that order ties each one to
    // its row in the editor.
    int k = 0;
    for (Graphic* original : model->GetRootGraphic()->subgraphics) {
        Graphic* graphic = original->Clone();
        root.AddSubgraphic(graphic);
        if (auto* text = dynamic_cast<TextGraphic*>(graphic))
            text->editorZoom = page.scaleX; // its editor at the page's zoom
        if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(graphic)) {
            // A template with more choice graphics than choices leaves the extra ones not correct
            // and with a label only.
            const bool correct = k < count && edit.choices[size_t(k)].correct;
            choice->choiceIndex = static_cast<signed char>(k);
            choice->isCorrectAnswer = correct;
            if (k < 6)
                table.correctAnswers[k] = correct ? 1 : 0;
            setTemplateText(*choice,
                ChoiceGraphicText(k, table.choiceNumberType, k < count ? table.answers[k] : QString()),
                kChoiceSize, pageWidth);
            ++k;
        } else if (auto* question = dynamic_cast<VotingQuestionGraphic*>(graphic)) {
            question->votingPoint = float(table.points);
            setTemplateText(*question, table.question, kQuestionSize, pageWidth);
        }
        // Recorded after the text and box are set.
        RecordUndoCreate(undo, graphic, caption);
    }
    undo.addToOpenStep = 0;
    return true;
}
