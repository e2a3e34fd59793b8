// Reading the element tree of a document file into file contents.
#pragma once

#include "document/DocFileContents.h"
#include "document/FileNoteStream.h"
#include "model/xml/XMLNode.h"

/// Reads the children of the root element "varnel" into `contents`, in the file's order of fields.
/// False when a required element or attribute is missing, a "takt" or "base_key" text is malformed,
/// a number does not fit its field, the time resolution is below 1, a voice or the symbol row holds
/// more than the document can, or a note, symbol or bar line does not read. The option records,
/// ranges and display mode of `contents` keep their values where the file has none. The values read
/// are checked as a whole by CheckFileContents afterwards. The notes of a "notes" element that the parse
/// handed to `notes` (when given) are taken from there, all others from the tree.
bool ReadDocumentXml(const XMLNode& root, const FileNoteStream* notes, DocFileContents& contents);
