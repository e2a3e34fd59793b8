// The two messages of the layout pass, shown at most once per run and never while painting.
#pragma once

#include <string>

struct LayoutResult;

/// True the first time it is asked in this run that the music font cannot be made (message 33029 is
/// then due), false afterwards.
bool TakeMusicFontMessage();
/// The same for the page limit (message 61270).
bool TakePageLimitMessage();

/// Shows the messages a pass found due: 33029 with the stop icon, naming the music font file with its
/// folder, then 61270 ("varnel", 100 pages) as a plain box. Callers run it after the pass, outside any paint
/// event (a modal box there would paint again).
void ShowDueLayoutMessages(const LayoutResult& result);

/// The text of message 61270 as shown.
std::string PageLimitMessageText();

/// Test hook: both messages are due again.
void ResetLayoutMessagesForTest();
