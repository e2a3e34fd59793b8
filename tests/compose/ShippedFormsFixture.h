// Test fixture for the canon and fugue commands over the shipped data: the application in test mode, the
// "Pop style" catalogue and cadences of the program's data and its fugue templates.
#pragma once

#include "engine/styleprep/PrepareStil.h"
#include "forms/fugue/Formschemaliste.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ShippedFormsTest : public DocumentTest {
protected:
    ShippedFormsTest() { app_.SetTestMode(true); }
    ~ShippedFormsTest() override {
        GetFormschemaliste().DeleteAll();
        ForgetPreparedStil();
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
        GetFormschemaliste().DeleteAll();
        ASSERT_TRUE(GetFormschemaliste().LoadFromFile(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) /
                                                      "fugenschemata.xml"));
    }

    composecorpus::ShippedCompose compose_;
};
