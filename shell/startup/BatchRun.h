// A batch run: one request file read, processed and answered by a reply file beside it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>

class RequestScoreFiles;
struct ComposeServices;

/// Exit status of a batch run: a reply was written (the request's own errors are inside it).
inline constexpr int kBatchReplyWritten = 0;
/// Exit status of a batch run: no reply was written; standard error says why.
inline constexpr int kBatchNoReply = 1;
/// The largest request read; a larger file is refused like an unreadable one.
inline constexpr std::size_t kMaxRequestBytes = 64u * 1024u * 1024u;

/// Reads the request file, parses it and hands the root's first element child to a
/// ScoreRequestProcessor, then writes the whole tree back as the reply beside the request. A file that
/// cannot be read, holds no XML or whose root has no element child gets no reply. On `out`, in this
/// order: "result: " and the result score's path (only when one was written), "reply: " and the reply's
/// path, "error-code: " and the reply's code, followed by ": " and its text when that is not empty.
/// Without a reply one line on `err` says why. Returns kBatchReplyWritten or kBatchNoReply.
int RunBatchFile(const std::filesystem::path& requestPath, ComposeServices& services,
                 RequestScoreFiles& files, std::ostream& out, std::ostream& err);
