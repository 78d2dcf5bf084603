#pragma once

// Answering the toolkit's modal dialogs from a test, once they are up.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace velmora::test {

// Answers the next modal dialog of the kind once it is up: answer gets it while it is open.
template <class Dialog> void whenUp(std::function<void(Dialog&)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

// The file dialog's answer: a name typed, and a type chosen first if given.
inline void typeIntoFileDialog(const QString& fileName, const QString& filter = {})
{
    whenUp<QFileDialog>([fileName, filter](QFileDialog& dialog) {
        if (!filter.isEmpty()) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // As the user's choice in the list of types.
            types->setCurrentIndex(types->findText(filter));
            emit types->activated(types->currentIndex());
            emit types->textActivated(filter);
        }
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(fileName);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

} // namespace velmora::test
