#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class DbFromTableDialog;
}

namespace velmar {

class FileOpenDialog;

// Builds a fault-message DB from a table of texts, as `generate --texts`
// does: the table dropped or chosen, its sheet, trigger tag or block and
// language chosen from what the table itself holds, the block's name where
// the table names none, the DB file to write. A written block becomes the
// source.
class DbFromTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit DbFromTableDialog(QWidget* parent = nullptr);
    ~DbFromTableDialog() override;

    // The table whose choices the lists show; reads them at once.
    void TakeTable(const QString& fileName);

private:
    void ConnectHandlers();
    void TableEdited();
    void SheetChosen();
    void BrowseTableClick();
    void BrowseDbFileClick();
    void CreateClick();
    // Fills the lists from the table (and the sheet chosen, if any).
    void ReadChoices(const QString& sheet);
    // Checks the choices, reads the table and writes the block; false,
    // after telling why, when nothing was written.
    bool Create();

    std::unique_ptr<Ui::DbFromTableDialog> ui;
    FileOpenDialog* tableDialog_;
    QString readTable_;   // the table the lists are of
    bool tableNamesBlock_ = false;
    bool filling_ = false;
};

}  // namespace velmar
