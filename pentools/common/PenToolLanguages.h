#pragma once
// The pen tools' language tables: 83 rows of language id and string file. The first variant
// (buttonsetup, buttonlegend, pointerspeed) reads the other English languages from
// "enothers"; the second (penlegend, pensetup, pointersetup) gives English (US) and English
// (UK) their own files and the other English languages the plain English one.

#include "whiteboard/shell/common/LanguageTable.h"

inline constexpr int kPenToolLanguageRows = 83;

const LanguageTable& PenToolLanguageTable();
const LanguageTable& PenToolLanguageTableEnglishVariants();
