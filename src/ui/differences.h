#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;

namespace Ui {
class DifferencesDialog;
}

namespace velmar {

class FileOpenDialog;

// What importing would change, as `diff` tells it: the messages added,
// removed, changed and repeated with another text, each changed
// translation with its language, the counts and a verdict in words.
class DifferencesDialog : public QDialog {
    Q_OBJECT
public:
    // The old and the new state offered; both named and existing, they are
    // compared at once.
    DifferencesDialog(const QString& oldFile, const QString& newFile, QWidget* parent = nullptr);
    ~DifferencesDialog() override;

    // Compares the two files named; a failure goes to the error box.
    void Compare();
    // The list as tab-separated lines, a header first: what "Kopieren" copies.
    QString ChangesText() const;

private:
    void ConnectHandlers();
    void BrowseOldClick();
    void BrowseNewClick();
    void CopyClick();
    void Browse(QLineEdit* field);

    std::unique_ptr<Ui::DifferencesDialog> ui;
    FileOpenDialog* fileDialog_;
};

}  // namespace velmar
