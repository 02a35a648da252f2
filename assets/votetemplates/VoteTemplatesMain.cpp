// votetemplates <folder>: writes the question templates SRSType0.kbx to SRSType6.kbx there.
#include "assets/votetemplates/VoteTemplates.h"

#include <QApplication>
#include <cstdio>
#include <system_error>

int main(int argc, char** argv)
{
    // The text graphics lay out their texts through the widgets layer.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: votetemplates <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int choices = 0; choices <= kMostTemplateChoices; ++choices) {
        if (!WriteQuestionTemplate(folder, choices)) {
            std::fprintf(stderr, "votetemplates: SRSType%d.kbx could not be written into %s\n", choices,
                folder.c_str());
            return 1;
        }
    }
    return 0;
}
