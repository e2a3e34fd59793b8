/* The support library's exports for the main program: the update check, the update dialog and the About
 * box. Plain C functions, looked up by name; the window handles are the caller's QWidget pointers. The
 * library keeps the texts it was given until the next call replaces them. */
#ifndef VARNEL_DORSK_SUPPORTEXPORTS_H
#define VARNEL_DORSK_SUPPORTEXPORTS_H

#include <stdint.h>

#define DORSK_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The program's main window, the parent of the library's dialogs. */
DORSK_EXPORT void setmainwindow(void* window);
/* The automatic update check of a product: answers 0, "no update", at once. It opens no connection,
 * downloads nothing and starts nothing: this build looks for no updates online. */
DORSK_EXPORT int32_t vandre_checkupdate_ex(int32_t product, int32_t flags);
/* The update dialog ("Free Online Update"), modal to the window: the program's version and how an update
 * is applied. -1 without a running Qt application on the calling thread, else 0. */
DORSK_EXPORT int32_t vandre_showdlg(int32_t product, void* window);
/* The About box's texts: the copyright line, a second line (may be empty) and the list of the program's
 * files with their versions (lines separated by CR LF, name and version by a tab). */
DORSK_EXPORT void info_setcopyrighttext(const char* text);
DORSK_EXPORT void info_setcopyrightex1(const char* text);
DORSK_EXPORT void info_setfileversionstext(const char* text);
/* The About box, modal to the window, with the title, the texts above and the authors' text. Nothing
 * without a running Qt application on the calling thread. */
DORSK_EXPORT void showinfobox(const char* title, const char* authors, void* window);

#ifdef __cplusplus
}
#endif

#endif
