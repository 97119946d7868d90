// Dialog 101 of syntaxui, its controls, strings and icon: the ids a host or its tests drive the
// dialog by.
#pragma once

#define IDD_GRAMMAR 101
#define IDI_GRAMMAR 108
#define IDS_GRAMMAR_DONE 1
#define IDS_GRAMMAR_CAPTION 2
#define IDC_GRAM_ERROR 1002
#define IDC_GRAM_VARIANTS 1003
#define IDC_GRAM_OPTIONS 3
#define IDC_GRAM_UNDO 4
#define IDC_GRAM_SKIP 5
#define IDC_GRAM_IGNORE_RULE 6
#define IDC_GRAM_NEXT 8
#define IDC_GRAM_CHANGE 9
#define IDC_GRAM_EXPLAIN 10
#define IDC_GRAM_CANCEL_EDIT 12
#define IDC_GRAM_RESUME 14
