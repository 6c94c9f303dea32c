// kvt-gen-data --out DIR [--scale 1.0]: writes CERERI.DBF, ANCHETE.DBF, OAMENI.DBF
// and DECIZII.DBF into DIR (replacing them), the same bytes on every run.
#include "Generator.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString out;
    double scale = 1.0;
    bool ok = true;
    // The loop stops at the first bad argument: an unknown option, or an option given without a
    // value.
    for (int i = 1; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toDouble(&ok);
        else
            ok = false;
    }
    // Requires an output folder and a scale above 0 and at most 100.
    if (!ok || out.isEmpty() || scale <= 0 || scale > 100) {
        std::fprintf(stderr, "usage: kvt-gen-data --out DIR [--scale 1.0]   (scale above 0, at most 100)\n");
        // Exit code 2 for usage errors, 1 for a kvt::Error raised while generating, 0 otherwise.
        return 2;
    }
    try {
        QElapsedTimer timer;
        // The time printed covers the whole generation, including the commits.
        timer.start();
        const kvt::gen::Counts c = kvt::gen::generateDataFolder(out, scale);
        std::printf("%s: %d applications, %d inquiries, %d members, %d decisions (%.1f s)\n", qPrintable(out),
                    c.applications, c.inquiries, c.members, c.decisions, timer.elapsed() / 1000.0);
    } catch (const kvt::Error &e) {
        std::fprintf(stderr, "kvt-gen-data: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
