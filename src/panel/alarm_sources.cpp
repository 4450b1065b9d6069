/*
 * Hands a panel writer its alarm sources one at a time, either from lists already in memory or by
 * reading each file again when its rows are due. In the file case the outlines come from an
 * earlier reading, and each new reading is compared with its outline before an alarm is handed
 * out. One source stays cached, so ForEach and ReadPlain on the same index share a reading. For
 * files, Translated knows just the languages met during ForEach, so it has to be asked after the
 * rows.
 */
#include "panel/alarm_sources.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/utf8.h"
#include "export/message_table.h"

namespace velmar {

namespace {

class Held : public AlarmSources {
public:
    explicit Held(std::vector<AlarmSource> sources) : sources_(std::move(sources))
    {
        for (AlarmSource& source : sources_) {
            // A source given without its alarms keeps the count and highest it came with; back()
            // on an empty vector would be undefined.
            if (source.alarms.empty())
                continue;
            source.count = static_cast<std::int64_t>(source.alarms.size());
            // Relies on the alarms standing in ascending number order: numbers 3, 7 and 12 give
            // count 3 and highest 12.
            source.highest = source.alarms.back().number;
        }
    }
    const std::vector<AlarmSource>& Outline() const override { return sources_; }
    void ForEach(std::size_t i, const std::function<void(const AlarmSource&, const Alarm&)>& row) override
    {
        for (const Alarm& alarm : sources_.at(i).alarms)
            row(sources_[i], alarm);
    }
    const AlarmSource& ReadPlain(std::size_t i) override { return sources_.at(i); }
    bool Translated(const std::string& language) const override
    {
        // Searches the lists themselves, so the answer does not depend on ForEach having run.
        for (const AlarmSource& source : sources_) {
            for (const Alarm& alarm : source.alarms) {
                for (const auto& [code, text] : alarm.translations) {
                    if (CaselessKey(code) == CaselessKey(language))
                        return true;
                }
            }
        }
        return false;
    }

private:
    std::vector<AlarmSource> sources_;
};

class FromFiles : public AlarmSources {
public:
    FromFiles(std::vector<AlarmSource> outline, const LanguageOptions& options, const NoteSink& note,
              std::function<void()> eachRow)
        : outline_(std::move(outline)), options_(options), note_(note), eachRow_(std::move(eachRow))
    {
    }
    const std::vector<AlarmSource>& Outline() const override { return outline_; }
    void ForEach(std::size_t i, const std::function<void(const AlarmSource&, const Alarm&)>& row) override
    {
        AlarmSource& source = Load(i);
        if (options_.textsList.empty()) {
            for (const Alarm& alarm : source.alarms)
                Hand(source, alarm, row);
            return;
        }
        // Each alarm's texts and class are emptied right after its row, so `row` must copy what it
        // wants to keep.
        TakeTranslationsInParts(source, options_, note_, [&](Alarm& alarm) {
            Hand(source, alarm, row);
            alarm.translations.clear();
            alarm.alarmClass.clear();
        });
    }
    const AlarmSource& ReadPlain(std::size_t i) override { return Load(i); }
    bool Translated(const std::string& language) const override
    {
        return std::find(seen_.begin(), seen_.end(), CaselessKey(language)) != seen_.end();
    }

private:
    // Notes the alarm's languages, then hands it out.
    void Hand(const AlarmSource& source, const Alarm& alarm,
              const std::function<void(const AlarmSource&, const Alarm&)>& row)
    {
        for (const auto& [code, text] : alarm.translations) {
            // Recorded before `row` runs, so Translated already counts the alarm being written.
            if (std::find(seen_.begin(), seen_.end(), CaselessKey(code)) == seen_.end())
                seen_.push_back(CaselessKey(code));
        }
        if (eachRow_)
            eachRow_();
        row(source, alarm);
    }

    AlarmSource& Load(std::size_t i)
    {
        // `read_` starts at 0, which is also a real index, so it means nothing until `current_`
        // holds a source.
        if (read_ == i && current_)
            return *current_;
        // Released before the next read, so that two sources are not held together and a read that
        // throws leaves no old source behind.
        current_.reset();
        AlarmSource source = ReadAlarms(outline_.at(i).source, PortalReadingOf(options_));
        const AlarmSource& was = outline_[i];
        // Tags and IDs were worked out from the outline. If a file's highest number went from 200
        // to 201, its rows could run into the IDs of the source behind it.
        if (!source.refusals.empty() || source.count != was.count || source.highest != was.highest ||
            source.block != was.block || source.length != was.length)
            throw ExportError(was.source + " hat sich während des Exports geändert; nichts geschrieben");
        read_ = i;
        current_ = std::move(source);
        return *current_;
    }

    std::vector<AlarmSource> outline_;
    LanguageOptions options_;
    NoteSink note_;
    std::function<void()> eachRow_;
    std::optional<AlarmSource> current_;
    std::size_t read_ = 0;
    std::vector<std::string> seen_;  // caseless codes; as many as the list has languages
};

}  // namespace

std::unique_ptr<AlarmSources> HeldSources(std::vector<AlarmSource> sources)
{
    return std::make_unique<Held>(std::move(sources));
}

std::unique_ptr<AlarmSources> SourcesFromFiles(std::vector<AlarmSource> outline, const LanguageOptions& options,
                                               const NoteSink& note, const std::function<void()>& eachRow)
{
    // An empty std::function throws when called, so a missing `note` becomes one that does
    // nothing; a missing `eachRow` is tested at each row instead.
    return std::make_unique<FromFiles>(std::move(outline), options, note ? note : [](const std::string&) {},
                                       eachRow);
}

}  // namespace velmar
