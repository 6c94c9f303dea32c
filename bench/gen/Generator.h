#pragma once
// A large, realistic data folder for benchmarks: the four case tables written
// with the dBase codec from a fixed seed, so every run gives the same bytes.
// At scale 1: 10,000 applications, 40,000 inquiries, 160,000 members and
// 40,000 decisions (always 4, 16 and 4 per application on average, exactly).
#include <QString>

namespace kvt::gen {

struct Counts {
    int applications = 0;
    int inquiries = 0;
    int members = 0;
    int decisions = 0;
};

Counts generateDataFolder(const QString &folder, double scale);

} // namespace kvt::gen
