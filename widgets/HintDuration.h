#pragma once
// Every hint of the program stays 5 seconds, whatever control shows it.
class QApplication;

namespace kvt {

inline constexpr int kHintMs = 5000;

void installFiveSecondHints(QApplication &application);

} // namespace kvt
