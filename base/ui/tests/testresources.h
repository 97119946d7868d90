// Resource numbers of the dialog library's test program.
#pragma once

#define IDD_TEST_EDIT 10
#define IDD_TEST_FOREIGN 11
#define IDD_TEST_MISSING 19
#define IDD_TEST_PAGE 12

#define IDM_TEST_MENU 30

#define IDC_TEST_EDIT 100
#define IDC_TEST_LABEL 101

// String table: 1-3 in Russian and US English, 20 only in US English (another block), 40 only in
// German, 5 empty in every language.
#define IDS_TEST_GREETING 1
#define IDS_TEST_CANCEL 2
#define IDS_TEST_LONG 3
#define IDS_TEST_ENGLISH_ONLY 20
#define IDS_TEST_GERMAN_ONLY 40
#define IDS_TEST_ABSENT 5
