#pragma once
// The tool bar's configuration files. Both are 8-bit text read line by line (a line end of
// CR LF or LF is not part of the line) and kept in UTF-8 both ways.
//
// A record starts at a line holding "[" (lines before the first such line form a record too,
// their first line taking the place of the "[" line):
// - the default file (install folder, no captions): "[" line, normal picture file, selected
//   picture file, tool index; the caption of the n-th record comes from the string file by
//   position n (a record past the table takes the caption of the one before it);
// - the user file CurConfig.ini: "[Button<n>]", normal file, selected file, caption, tool index,
//   each line ended by CR LF when written.
// Lines after a record's fields up to the next "[" line are ignored. A tool index is read as
// atoi reads it (leading blanks and a sign, then digits; 0 when there are none).

#include "whiteboard/shell/toolbar/ToolButtonRecord.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ToolBarConfig {
public:
    // The caption of the record at a position of the default file.
    using CaptionLookup = std::function<QString(int position)>;

    static std::vector<ToolButtonRecord> ParseDefaultFile(
        std::string_view bytes, const QString& pictureFolder, const CaptionLookup& caption);
    static std::vector<ToolButtonRecord> ParseUserFile(std::string_view bytes, const QString& pictureFolder);
    static std::string FormatUserFile(const std::vector<ToolButtonRecord>& records);
    static int32_t ParseToolIndex(std::string_view line);

    // The string file's caption of a default-file position, section "ToolBarDialog".
    static QString PositionCaption(int position);
    // The same table by tool index, as the language switch reloads the tooltips: index 7 takes
    // the key "SpecialTools"; false for an index outside 0..12.
    static bool ToolCaption(int toolIndex, QString* text);

    enum class Source { UserFile, DefaultFile, Missing };
    struct Loaded {
        Source source = Source::Missing;
        std::vector<ToolButtonRecord> records;
    };
    // The user file, else the default file; Missing (no records) when neither can be read.
    static Loaded Load(const std::filesystem::path& userFile, const std::filesystem::path& defaultFile,
        const QString& pictureFolder, const CaptionLookup& caption = PositionCaption);
    // Writes the user file whole; false when it could not be written (the old one stays).
    static bool Save(const std::filesystem::path& userFile, const std::vector<ToolButtonRecord>& records);
};
