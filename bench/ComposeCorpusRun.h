// The corpus run of "Score": every chorale melody of the example material scored with the shipped
// "Pop style" in test and batch mode, as the benchmark and the corpus report do it.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/app/CVarnelApp.h"
#include "tests/compose/ComposeCorpus.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

/// The application in test and batch mode over a temporary folder, the shipped "Score" set-up and every
/// chorale of the corpus folder read once. Owns all of them for its life and removes the temporary
/// folder at the end; one object per process (the application and the layouter are process-wide).
class ComposeCorpusRun {
public:
    ComposeCorpusRun(const std::filesystem::path& dataDir, const std::filesystem::path& choraleDir)
        : root_(std::filesystem::temp_directory_path() /
                ("varnel-compose-corpus-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root_ / "user");
        app_.SetProgramFolder(root_.string());
        app_.SetUserFolder((root_ / "user").string());
        app_.SetProgramDataFolder(root_.string());
        app_.SetTestMode(true);
        app_.SetBatchMode(true);
        if (!compose_.Load(dataDir, error_)) {
            return;
        }
        for (const std::filesystem::path& file : ListChoraleFiles(choraleDir)) {
            ChoraleRecord record;
            std::string reason;
            if (LoadChorale(file, record, reason)) {
                names_.push_back(file.stem().string());
                records_.push_back(std::move(record));
            } else {
                unreadable_.push_back(reason);
            }
        }
        if (records_.empty()) {
            error_ = "no chorale read from " + choraleDir.string();
        }
    }
    ~ComposeCorpusRun() {
        ForgetPreparedStil();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ComposeCorpusRun(const ComposeCorpusRun&) = delete;
    ComposeCorpusRun& operator=(const ComposeCorpusRun&) = delete;

    /// Empty when the data and at least one chorale were read; else why not.
    const std::string& Error() const { return error_; }
    int Count() const { return static_cast<int>(records_.size()); }
    const ChoraleRecord& Record(int i) const { return records_[static_cast<std::size_t>(i)]; }
    const std::string& Name(int i) const { return names_[static_cast<std::size_t>(i)]; }
    /// The reasons of the chorale files that could not be read.
    const std::vector<std::string>& Unreadable() const { return unreadable_; }

    /// Makes `doc` a new score holding the melody of chorale i, laid out; false with the reason in
    /// `error` when the document refuses it.
    bool Prepare(int i, CVarnelDoc& doc, std::string& error) {
        if (!FillDocument(Record(i), doc, ChoraleVoices::kMelody, error)) {
            return false;
        }
        compose_.layouter.LayoutScore(doc);
        return true;
    }

    /// "Score" on the whole piece with the soprano as melody: the command's result.
    int Score(CVarnelDoc& doc) { return compose_.Score(doc); }
    /// "Harmonize..." with the proposals of its dialog (the whole piece): the command's result.
    int Harmonise(CVarnelDoc& doc) {
        ComposeDriver driver(doc, compose_.services, compose_.ui);
        return driver.OnHarmonisieren();
    }
    /// "Composes complete fugue" on the phrase at the caret (the first), with the dialog's proposals.
    int Fugue(CVarnelDoc& doc) {
        ComposeDriver driver(doc, compose_.services, compose_.ui);
        return driver.OnFuge();
    }
    /// "Composes complete Canon" on the first phrase, with the dialog's proposals.
    int Canon(CVarnelDoc& doc) {
        ComposeDriver driver(doc, compose_.services, compose_.ui);
        return driver.OnKanon();
    }
    /// The shipped style catalogue.
    const Stilliste& Catalogue() const { return compose_.stilliste; }
    /// The user folder of the run's application (its networks folder is "networks" inside it).
    std::filesystem::path UserFolder() const { return root_ / "user"; }
    /// Lays the score out as the view's update does.
    void LayOut(CVarnelDoc& doc) { compose_.layouter.LayoutScore(doc); }
    /// The view's update after the command: it lays the score out, so that the examination finds the
    /// new symbols.
    void UpdateAfterEdit(CVarnelDoc& doc) { compose_.ui.UpdateAfterEdit(doc); }

private:
    std::filesystem::path root_;
    CVarnelApp app_;
    composecorpus::ShippedCompose compose_;
    std::string error_;
    std::vector<ChoraleRecord> records_;
    std::vector<std::string> names_;
    std::vector<std::string> unreadable_;
};
