#include "canvas/document/VotingTable.h"

VotingTable::VotingTable()
    : question(QStringLiteral("Question"))
{
    for (QString& answer : answers)
        answer = QStringLiteral("Answer");
}
