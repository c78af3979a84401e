#pragma once
// Resource identifiers shared by the resource script and the code.

#define IDS_COPY_FAILED 213          // message shown when a file copy fails

#define IDD_CHOOSE_SYSDATAPATH 1000  // Choose System Data Path dialog
#define IDC_SYSDATAPATH_EDIT 2002
#define IDC_BROWSE 2003

// The folder browser's custom template is named by a string, not a number.
#define FIND_DIRECTORY_TEMPLATE "FINDDIR"
#define IDC_FOLDER_FIELD 2005        // disabled Folder: field of the browser
#define IDC_STC32 1119               // where the Open dialog puts its own controls
