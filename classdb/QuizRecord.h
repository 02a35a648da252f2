/*
 * Carries one question as plain values between callers and checks none of them. The six answers
 * share one array: the numbered accessors each reach one slot, while the count and the list read
 * all six.
 */
#pragma once
// The question of one vote and its answer choices; Date names the vote.

#include <QString>
#include <QStringList>
#include <array>

class QuizRecord {
public:
    // The text getters return references into the record; copy the text if it must outlive the
    // record or the next set.
    const QString& GetDate() const { return m_date; }
    void SetDate(const QString& value) { m_date = value; }
    int GetAnswerTitleType() const { return m_answerTitleType; }
    void SetAnswerTitleType(int value) { m_answerTitleType = value; }
    int GetAnswerType() const { return m_answerType; }
    void SetAnswerType(int value) { m_answerType = value; }
    const QString& GetQuestion() const { return m_question; }
    void SetQuestion(const QString& value) { m_question = value; }
    const QString& GetThumbnail() const { return m_thumbnail; }
    void SetThumbnail(const QString& value) { m_thumbnail = value; }
    double GetPoint() const { return m_point; }
    void SetPoint(double value) { m_point = value; }
    // Answer numbers start at 1 and slots at 0, so Answer1 is slot 0 and Answer6 is slot 5.
    const QString& GetAnswer1() const { return m_answers[0]; }
    void SetAnswer1(const QString& value) { m_answers[0] = value; }
    const QString& GetAnswer2() const { return m_answers[1]; }
    void SetAnswer2(const QString& value) { m_answers[1] = value; }
    const QString& GetAnswer3() const { return m_answers[2]; }
    void SetAnswer3(const QString& value) { m_answers[2] = value; }
    const QString& GetAnswer4() const { return m_answers[3]; }
    void SetAnswer4(const QString& value) { m_answers[3] = value; }
    const QString& GetAnswer5() const { return m_answers[4]; }
    void SetAnswer5(const QString& value) { m_answers[4] = value; }
    const QString& GetAnswer6() const { return m_answers[5]; }
    void SetAnswer6(const QString& value) { m_answers[5] = value; }
    const QString& GetCorrectAnswer() const { return m_correctAnswer; }
    void SetCorrectAnswer(const QString& value) { m_correctAnswer = value; }

    // How many of Answer1 to Answer6 are not empty.
    int GetAnswerCount() const;
    // The six answer texts in order, empty ones included.
    QStringList GetAnswerList() const;

private:
    QString m_date;
    int m_answerTitleType = 0;
    int m_answerType = 0;
    QString m_question;
    QString m_thumbnail;
    double m_point = 0.0;
    // An unused choice is an empty string: GetAnswerCount skips it, but GetAnswerList keeps it, so
    // the list has six entries even for a new record.
    std::array<QString, 6> m_answers;
    // Held as text and not compared with m_answers here.
    QString m_correctAnswer;
};
