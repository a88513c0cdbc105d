// Resource ids of the main program: dialog templates, controls, the menu, the
// icons. Shared by the resource scripts and the window code, so it holds only
// #defines.
#pragma once

// Dialog templates and the menu
#define IDD_ABOUT 103
#define IDD_BAR 129
#define IDR_TRAY_MENU 130
#define IDD_CONFIG 131
#define IDD_RESULT 132
#define IDD_SELECT 133
#define IDD_INPUT 165

// Icons: the program's (large, small, about box), then one per kind of command
#define IDI_PROGRAM 107
#define IDI_PROGRAM_SMALL 108
#define IDI_ABOUT 138
#define IDI_STATUS 142
#define IDI_DEFAULT 143
#define IDI_TASK 144
#define IDI_SCRIPT 145
#define IDI_WEATHER 146
#define IDI_CONTACT 147
#define IDI_EMAIL 148
#define IDI_SEARCH 149
#define IDI_SMS 150
#define IDI_VIDEO 151
#define IDI_PHOTOS 152
#define IDI_MEETING 153
#define IDI_MAP 154
#define IDI_DEFINE 155
#define IDI_DIRECTIONS 156
#define IDI_TIME 157
#define IDI_UNKNOWN 158
#define IDI_FOLDER 159
#define IDI_CALC 160
#define IDI_LYRICS 161
#define IDI_TRAFFIC 162
#define IDI_WIKI 163
#define IDI_TRANSLATE 164

// The command bar
#define IDC_RESULT_LINE 1001
#define IDC_INPUT 1002
#define IDC_DETAIL_LINE 1003

// The configuration window
#define IDC_CFG_AUTO_COMPLETION 1003
#define IDC_CFG_REPORT 1004
#define IDC_CFG_STATISTICS 1005
#define IDC_CFG_AUTO_UPDATE 1006
#define IDC_CFG_HOME 1007
#define IDC_CFG_OFFICE 1008
#define IDC_CFG_MOBILE 1009
#define IDC_CFG_TWITTER_USER 1010
#define IDC_CFG_TWITTER_PASS 1011
#define IDC_CFG_HOME_LABEL 1012
#define IDC_CFG_OFFICE_LABEL 1013
#define IDC_CFG_MOBILE_LABEL 1019
#define IDC_CFG_TWITTER_USER_LABEL 1020
#define IDC_CFG_PHONE_LIST 1021
#define IDC_CFG_TWITTER_PASS_LABEL 1022
#define IDC_CFG_SIGN_IN 1030

// The list selection and the text input
#define IDC_SELECT_LIST 1010
#define IDC_INPUT_TEXT 1023

// The result window
#define IDC_RESULT_LABEL 1018
#define IDC_RESULT_TEXT 1008
#define IDC_RESULT_CLOSE 1011
#define IDC_RESULT_OK 1017

// The about window
#define IDC_ABOUT_VERSION 1014
#define IDC_ABOUT_NAME 1015
#define IDC_ABOUT_LINE 1016
#define IDC_ABOUT_DATA 1017

// The notification-area menu's commands
#define IDM_ABOUT 32771
#define IDM_HELP 32772
#define IDM_CONFIGURE 32773
#define IDM_EXIT 32774
#define IDM_OPEN 32775
#define IDM_RENEW_DATA 32776
#define IDM_CHECK_UPDATES 32777
#define IDM_RECORDER 32779
