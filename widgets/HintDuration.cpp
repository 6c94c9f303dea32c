// An application-wide filter: a control's hint is shown for kHintMs.
#include "widgets/HintDuration.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace kvt {
namespace {

class FiveSecondHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->toolTip().isEmpty() || widget->toolTipDuration() > 0)
            return false; // the control's own hint, or one that sets its own time
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kHintMs);
        return true;
    }
};

} // namespace

void installFiveSecondHints(QApplication &application) {
    const QString name = QStringLiteral("FiveSecondHints");
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new FiveSecondHints(&application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace kvt
