// The other process of the two-process tests. "window <bound>" opens a findable window of
// class "CMenuDialog" titled "boardapp" whose copy-data payload is cut at <bound>; a send is
// answered with payload length * 1000 + the data field, a payload "call back" is relayed to
// the window of class "CallBack" and its answer returned, and posted codes are printed.
// "family" opens the window "Management System" with the children "ClassManagement",
// "ClassReportDlg" and "StudentReportDlg", answered as "window" answers.
// "program <exit code>" is a program as a test harness starts one: it opens the window
// "CMenuDialog" "boardapp", writes the arguments after the code to its standard output and
// PEER_GREETING to its standard error, prints each payload sent to it, and on SIGTERM ends
// with the code.
// "mutex <name>" creates a named mutex and prints whether it already existed. Both stay
// until their standard input closes.
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/UnixSocket.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ipc/WireFrame.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

LRESULT answer(const IpcMessage& message)
{
    const std::string text(message.payload.begin(), message.payload.end());
    if (text == "call back") {
        const auto caller = FindWindowEndpoint(u"CallBack", std::nullopt);
        if (!caller)
            return -1;
        return SendCopyData(*caller, 7, {}, 5000).value_or(-2);
    }
    return LRESULT(message.payload.size()) * 1000 + message.lParam;
}

void waitForEndOfInput()
{
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) { }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) {
        WindowEndpoint window(
            u"CMenuDialog", u"boardapp", std::strtoul(argv[2], nullptr, 10), answer, [](IpcMessage message) {
                std::printf("posted %u %llu %lld\n", message.message, (unsigned long long)message.wParam,
                    (long long)message.lParam);
                std::fflush(stdout);
            });
        std::printf(window.Listening() ? "ready\n" : "failed\n");
        std::fflush(stdout);
        waitForEndOfInput();
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "program") == 0) {
        sigset_t terminate;
        sigemptyset(&terminate);
        sigaddset(&terminate, SIGTERM);
        sigprocmask(SIG_BLOCK, &terminate, nullptr);
        for (int i = 3; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        std::fflush(stdout);
        WindowEndpoint window(
            u"CMenuDialog", u"boardapp", 256,
            [](const IpcMessage& message) {
                std::printf(
                    "payload %s\n", std::string(message.payload.begin(), message.payload.end()).c_str());
                std::fflush(stdout);
                return LRESULT(message.lParam + 1);
            },
            nullptr);
        const char* greeting = std::getenv("PEER_GREETING");
        std::fprintf(stderr, "%s\n", greeting ? greeting : "(none)");
        int signal = 0;
        sigwait(&terminate, &signal);
        return std::atoi(argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "family") == 0) {
        WindowEndpoint parent(u"CClassmanagerDlg", u"Management System", 256, answer, nullptr);
        WindowEndpoint management(parent, u"CClassManagement2", u"ClassManagement", 256, answer, nullptr);
        WindowEndpoint classReport(parent, u"CClassReport", u"ClassReportDlg", 256, answer, nullptr);
        WindowEndpoint studentReport(parent, u"CStudentReport", u"StudentReportDlg", 256, answer, nullptr);
        const bool all = parent.Listening() && management.Listening() && classReport.Listening()
            && studentReport.Listening();
        std::printf(all ? "ready\n" : "failed\n");
        std::fflush(stdout);
        waitForEndOfInput();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "mutex") == 0) {
        std::u16string name(argv[2], argv[2] + std::strlen(argv[2]));
        NamedMutex mutex(name);
        std::printf(mutex.AlreadyExists() ? "exists\n" : "held\n");
        std::fflush(stdout);
        waitForEndOfInput();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "intrude") == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 3;
        UnixSocket socket = UnixSocket::Connect(argv[2]);
        if (!socket.valid()) {
            std::printf("refused\n");
            return 0;
        }
        socket.WriteAll(encodeFrame(FrameKind::Send, IpcMessage{WM_COPYDATA, 0, 1, {'x'}}), deadlineIn(2000));
        LRESULT result = 0;
        const bool answered
            = socket.ReadExact({reinterpret_cast<BYTE*>(&result), sizeof result}, deadlineIn(2000));
        std::printf(answered ? "answered\n" : "refused\n");
        return 0;
    }
    return 2;
}
