// The headers nearly every source of ours includes, parsed once per target instead of once per
// source: most of a compile here is parsing. Qt's come in only where the target has Qt on its
// include path. Never a reason to leave an include out of a source or header: the header check
// compiles headers without this.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if __has_include(<QString>)
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#endif
#if __has_include(<QImage>)
#include <QFont>
#include <QImage>
#include <QPainter>
#endif
#if __has_include(<QWidget>)
#include <QWidget>
#endif
