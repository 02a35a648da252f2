#pragma once
// The question templates the question editor places on a page: SRSType<n>.kbx holds one page
// with the question and n choice graphics (n from 0 to 6), their texts placeholders the editor
// replaces, in our own layout.

#include <filesystem>

inline constexpr int kMostTemplateChoices = 6;

// Writes SRSType<choices>.kbx into folder; false when it cannot be written.
bool WriteQuestionTemplate(const std::filesystem::path& folder, int choices);
