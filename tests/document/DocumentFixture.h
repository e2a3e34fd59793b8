// Test fixture for the score document: an application object over temporary folders and a new score.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// Records every message box and answers from a script (OK when the script is empty).
class ScriptedPresenter : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned style, int helpId) override {
        shown.push_back(text);
        (void)style;
        (void)helpId;
        if (answers.empty()) {
            return kIdOk;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> shown;
    std::deque<int> answers;
};

/// A fresh application (interactive, with a scripted presenter, folders in a temporary directory)
/// and a new document `doc`.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests are named "Suite/Test/3": the slashes would nest folders that the
        // destructor's removal of the innermost one leaves behind.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        root_ = std::filesystem::temp_directory_path() /
                ("varnel-doc-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "user");
        app_.SetProgramFolder(root_.string());
        app_.SetUserFolder((root_ / "user").string());
        app_.SetProgramDataFolder(root_.string());
        app_.SetMessagePresenter(&presenter_);
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
    }
    ~DocumentTest() override {
        doc.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    /// Appends a note of voice v (key-relative pitch, staff line, length) without a snapshot.
    void AddNote(int v, int pitch, int line, int length, int accidental = 0) {
        doc->InsertNote(v, doc->GetNotePauseCount(v), pitch, accidental, line, length, false, 0);
    }
    void AddRest(int v, int length) { doc->InsertRest(v, doc->GetNotePauseCount(v), length); }

    std::filesystem::path root_;
    CVarnelApp app_;
    ScriptedPresenter presenter_;
    std::unique_ptr<CVarnelDoc> doc;
};
