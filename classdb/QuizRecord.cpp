/*
 * Derives the answer count and the answer list from the record's array of six texts.
 */
#include "classdb/QuizRecord.h"

#include <algorithm>

int QuizRecord::GetAnswerCount() const
{
    // Gaps do not matter: texts in slots 0 and 2 alone count as 2.
    return int(
        std::count_if(m_answers.begin(), m_answers.end(), [](const QString& a) { return !a.isEmpty(); }));
}

QStringList QuizRecord::GetAnswerList() const
{
    return QStringList(m_answers.begin(), m_answers.end());
}
