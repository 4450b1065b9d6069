#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

#include "check/source_check.h"

namespace Ui {
class FindingsDialog;
}

namespace velmar {

// The findings of the source checker for one source: line, the German name
// of its code and text each, "Keine Befunde" when there are none, and a
// button that copies them.
class FindingsDialog : public QDialog {
    Q_OBJECT
public:
    FindingsDialog(const QString& sourceName, const velmar::SourceCheck& check, QWidget* parent = nullptr);
    // After an export with an earlier list: the translations to review and
    // the list's numbers the source lacks, one line each.
    FindingsDialog(const QString& sourceName, const QStringList& reviews, QWidget* parent = nullptr);
    // A list too long for a box (a refusal of every row, say): each line
    // "[FILE: ]Zeile N: reason" as line, file and reason; other lines whole.
    FindingsDialog(const QString& title, const QString& summary, const QStringList& lines, QWidget* parent = nullptr);
    ~FindingsDialog() override;

    // The findings as text, one per line: line, name and text between tabs.
    QString FindingsText() const;

private:
    // Every column as wide as its text, scrolled sideways where the window is narrower.
    void FitColumns();
    void CopyClick();
    void CloseClick();

    std::unique_ptr<Ui::FindingsDialog> ui;
};

}  // namespace velmar
