#pragma once
// The loading list as something to print: an HTML section for the browser's print view (its
// texts escaped; the page's own style sheet lays it out), and a PDF file of plain text pages
// where the front end prints nothing itself (the terminal).
#include <string>

#include "planner_tools/LoadingList.h"

namespace mac::planner {

std::string LoadingListTitle(const LoadingList& list);
std::string LoadingListHtml(const LoadingList& list);
// A4 pages in Helvetica; the text is Latin-1 (WinAnsi), which holds every Portuguese letter.
std::string LoadingListPdf(const LoadingList& list);

}  // namespace mac::planner
