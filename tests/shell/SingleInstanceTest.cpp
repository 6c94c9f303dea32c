// One copy per user: a later copy finds the first and asks it to come forward.
#include "shell/SingleInstance.h"

#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using kvt::shell::SingleInstance;

TEST(SingleInstance, LaterCopyAsksTheFirstToComeForward) {
    // A fresh random name per run means no other process, and no earlier run, can answer.
    const QString name = "kvt-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance later(name);
    // Waits up to 500 ms. With no listener under this name, the call must report false.
    EXPECT_FALSE(later.askRunningCopy(500)) << "nobody runs yet";

    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    bool raised = false;
    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::raiseRequested, &loop, [&] {
        raised = true;
        loop.quit();
    });
    EXPECT_TRUE(later.askRunningCopy(2000));
    // The ten-second timer only keeps the test from hanging if the request never arrives. The loop
    // is entered only when the signal has not already come during askRunningCopy().
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // safety net only
    if (!raised)
        loop.exec();
    EXPECT_TRUE(raised);
}

TEST(SingleInstance, DefaultNameHoldsTitleAndUser) {
    EXPECT_TRUE(SingleInstance::defaultName().startsWith("KVT 2013."));
    EXPECT_GT(SingleInstance::defaultName().size(), QString("KVT 2013.").size());
}
