/*
 * Builds a one-page document with a question box and a number of choice boxes, then saves it as a
 * template file. The page is attached to the document first, the boxes are added to its root
 * graphic, and only the finished document is encoded into the archiver whose XML is saved.
 */
#include "assets/votetemplates/VoteTemplates.h"

#include "canvas/archive/LxDocArchiver.h"
#include "canvas/document/CCanvasData.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"

#include <memory>
#include <string>

namespace {

// The question across the top, the choices one below the other, indented.
constexpr float kQuestionX = 40, kQuestionY = 30, kQuestionWidth = 700, kQuestionHeight = 60;
// Choice k starts at y = 120 + 70k, which leaves 20 between boxes. The sixth runs from 470 to 520.
constexpr float kChoiceX = 80, kChoiceTop = 120, kChoiceStep = 70, kChoiceWidth = 500, kChoiceHeight = 50;

// The returned pointer lets the caller set fields of the concrete type after the box has joined
// the page.
template <typename Box> Box* addBox(Graphic& root, const QString& text, paint::RectF frame)
{
    auto* box = new Box;
    box->frame = frame;
    box->InputText(text);
    box->SaveBaseRicheditRtf();
    root.AddSubgraphic(box);
    return box;
}

} // namespace

bool WriteQuestionTemplate(const std::filesystem::path& folder, int choices)
{
    if (choices < 0 || choices > kMostTemplateChoices)
        return false;
    LxDocument document;
    auto* page = new Canvas(nullptr, nullptr, nullptr);
    document.addCanvas(CCanvasData{page, nullptr});
    ++document.count;
    Graphic& root = *page->GetRootGraphic();
    addBox<VotingQuestionGraphic>(root, QStringLiteral("Question"),
        paint::RectF(kQuestionX, kQuestionY, kQuestionWidth, kQuestionHeight));
    for (int k = 0; k < choices; ++k) {
        // The letter follows the index: 0 gives "A.Answer" and 5 gives "F.Answer".
        auto* choice = addBox<VotingChoiceGraphic>(root, QString(QChar(u'A' + k)) + QStringLiteral(".Answer"),
            paint::RectF(kChoiceX, kChoiceTop + kChoiceStep * float(k), kChoiceWidth, kChoiceHeight));
        choice->choiceIndex = static_cast<signed char>(k);
    }
    LxDocArchiver archiver;
    document.encode(archiver);
    const std::filesystem::path file = folder / ("SRSType" + std::to_string(choices) + ".kbx");
    return bool(archiver.m_document.save(file.string()));
}
