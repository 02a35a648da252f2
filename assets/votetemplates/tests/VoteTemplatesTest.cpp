// The question templates of the install image, read back as the question editor reads them:
// one page with the question and as many choice graphics as the name says, numbered in order.
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The templates are read from the finished image folder. Nothing here writes them, so they must
// have been generated before the test runs.
const std::filesystem::path kTemplates = std::filesystem::path(BOARDAPP_IMAGE_DIR) / "ToolBarDialogImage";

TEST(VoteTemplates, EachTemplateHoldsTheQuestionAndItsNumberOfChoices)
{
    CodingObject::RegisterRunTimeClasses();
    // The 6 repeats kMostTemplateChoices, whose header is not included here. If that limit grows,
    // the new templates go untested until this number is raised too.
    for (int choices = 0; choices <= 6; ++choices) {
        SCOPED_TRACE(choices);
        const std::filesystem::path file = kTemplates / ("SRSType" + std::to_string(choices) + ".kbx");
        LxDocUNArchiver reader;
        ASSERT_TRUE(reader.LoadFile(file.string())) << file;
        LxDocument document;
        ASSERT_TRUE(document.decode(reader, nullptr, nullptr, nullptr));
        // Guards the index below, as a count of 0 would ask for page -1.
        ASSERT_GE(document.count, 1);
        Canvas* page = document.GetCanvas(document.count - 1);
        ASSERT_NE(page, nullptr);
        int questions = 0;
        std::vector<int> indices;
        // The indices are collected in the order the graphics stand on the page, so the comparison
        // at the end covers order as well as number.
        for (Graphic* graphic : page->GetRootGraphic()->subgraphics) {
            if (auto* question = dynamic_cast<VotingQuestionGraphic*>(graphic)) {
                ++questions;
                EXPECT_GT(question->frame.Width, 0);
            } else if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(graphic)) {
                indices.push_back(choice->choiceIndex);
                EXPECT_FALSE(choice->isCorrectAnswer);
            }
        }
        EXPECT_EQ(questions, 1);
        std::vector<int> expected;
        for (int k = 0; k < choices; ++k)
            expected.push_back(k);
        // For three choices this expects 0, 1, 2, and for none an empty list. A missing, doubled
        // or swapped choice fails alike.
        EXPECT_EQ(indices, expected);
    }
}

} // namespace
