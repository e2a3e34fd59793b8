// The whole data build: the corpus split, the chorale styles, the variation models and the catalogue.
#pragma once

#include "tools/styledata/DataBuildOptions.h"

#include <string>

/// Runs the data build of `options`, printing its summary to standard output; pattern files go into
/// `patternFolder` (ends in a separator), trained files into the options' output folder. The caller
/// provides the application object (batch and test mode) and a layouter. False with the reason in
/// `error`.
bool RunDataBuild(const DataBuildOptions& options, const std::string& patternFolder, std::string& error);
