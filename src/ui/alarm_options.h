#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

#include "export/message_languages.h"
#include "panel/alarm_workbook.h"

namespace Ui {
class ExportOptionsDialog;
}

namespace velmar {

// The choices of an export for "Meldungsliste exportieren …": the panel
// files', the further languages and an earlier list to take their
// translations from; empty fields take the defaults. Remembered between
// runs, as the users re-export the same plant again and again; what belongs
// to one block (its trigger tag, its DB number, an earlier list of it) is
// remembered per source.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `source`: the source exported, whose own values are offered.
    explicit ExportOptionsDialog(const QString& source = {}, QWidget* parent = nullptr);
    ~ExportOptionsDialog() override;

    // The choices as entered; an empty field leaves its default.
    velmar::AlarmWorkbookOptions Options() const;
    // The languages and the earlier list, for every kind of export.
    velmar::LanguageOptions Languages() const;
    // The sources named besides the one exported, into the same file.
    QStringList FurtherSources() const;
    // Shows only `fields` (a set of PanelChoice bits: the languages and the
    // earlier list every type has), titled `title`; `templateHint`
    // says what a template is, where there is one.
    void ShowFields(const QString& title, unsigned fields, const QString& templateHint = {});

private:
    void BrowseTemplateClick();
    void OkClick();
    void BrowseTextsClick();
    void BrowseSourcesClick();
    // The settings group of the source's own values.
    QString SourceGroup() const;

    QString source_;

    std::unique_ptr<Ui::ExportOptionsDialog> ui;
};

}  // namespace velmar
