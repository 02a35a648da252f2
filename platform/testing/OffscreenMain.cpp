// Runs widget tests inside a QApplication on the offscreen platform, so no display is needed.
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <gmock/gmock.h>

namespace {

// A program that ended in a test posted its quit. Outside an event loop that quit would stay
// pending and end every later modal loop at once, so it lands after its test and is cleared.
class QuitClearer : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        end.start(0);
        QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new QuitClearer);
    return RUN_ALL_TESTS();
}
