/*
 * Gives the menu rules and the command handling one shared set of numbers, so an item grayed by id
 * is the same item that is later dispatched. Some ids are used as ranges: the rules walk
 * Transparency20 to Transparency100 (6630 to 6634) and ZoomFirst to ZoomLast (6572 to 6582),
 * touching every number between, named or not. An unrelated command must therefore not be given a
 * number inside such a range. FitToScreen and ZoomLast are both 6582, so one switch cannot have a
 * case for each. The values from 57600 up follow MFC's standard command ids.
 */
#pragma once
// The command ids of the panel menu's items and of the menu panel's controls.

#include "platform/base/WinTypes.h"

namespace MenuId {

// File
inline constexpr UINT New = 57600, Open = 57601, Close = 4035, Save = 57603, SaveAs = 620, Import = 623,
                      ExportImage = 722, ExportPdf = 723, ExportWebPage = 7523, Print = 57607,
                      MailRecipient = 725, MailRecipientPdf = 2503, Exit = 635;
// No menu item: the print preview, which the print dialog's preview asks for.
inline constexpr UINT PrintPreview = 57609;
// Lies outside RecentFileFirst to RecentFileLast, so a range test for recent files does not match
// it.
inline constexpr UINT RecentPlaceholderFirst = 4031;
// Four ids, one per recent file: slot i gets RecentFileFirst + i, so the third file is 9103. The
// span has to match kRecentEntries in the menu rules, which would otherwise hand out ids past
// RecentFileLast.
inline constexpr UINT RecentFileFirst = 9101, RecentFileLast = 9104;
// A hundred ids ending directly below RecentFileFirst; widening this range upwards would make
// window items and recent files share ids.
inline constexpr UINT WindowItemFirst = 9001, WindowItemLast = 9100;
// Setting's Language entries, Dutch to Simplified Chinese.
inline constexpr UINT LanguageFirst = 4082, LanguageLast = 4101;

// Edit
inline constexpr UINT Undo = 57643, Redo = 57644, Clone = 650, InfiniteCloneOn = 4004,
                      InfiniteCloneOff = 5105, Cut = 57635, Copy = 57634, Paste = 57637, Delete = 654,
                      SelectAll = 658, SelectAllLocked = 660, Group = 6555, Ungroup = 6556, Unlock = 6618,
                      LockAll = 655, LockAspect = 657, Flip = 6558, Mirror = 6559, FreeRotate = 753,
                      RotateLeft45 = 755, RotateRight45 = 757, RotateLeft90 = 759, RotateRight90 = 761,
                      BringToFront = 763, SendToBack = 765, BringForward = 767, SendBackward = 769,
                      EditText = 656, Transparency20 = 6630, Transparency100 = 6634, ClearPage = 662,
                      DeletePage = 664, SharePage = 4036;

// View
inline constexpr UINT NextPage = 676, PreviousPage = 677, ScreenVisor = 686, Spotlight = 2508,
                      SinglePage = 4016, SplitWindow = 681, FullScreen = 4017, ZoomFirst = 6572,
                      Zoom100 = 6575, PageWidth = 6580, PageHeight = 6581, FitToScreen = 6582,
                      ZoomLast = 6582;

// Insert
inline constexpr UINT BlankPage = 687, InsertText = 4112, SharedPage = 6583, PictureFile = 688,
                      CameraPicture = 2509, VideoFile = 692, FlashFiles = 7526, Link = 695, Sound = 696,
                      BackgroundImage = 7529;

// Tools
inline constexpr UINT MultipleInputs = 4028;

// Vote
inline constexpr UINT EditVotePage = 4020, RemoveQuestions = 2526, VotePanel = 4022, StartVote = 2524,
                      StopVote = 2525;

// Camera
inline constexpr UINT CameraZoomIn = 6596, CameraZoomOut = 6597, CameraZoomReset = 6598, AutoFocus = 6599,
                      Freeze = 6600, Rotate = 6601, ImageAdjustment = 951, CameraCapture = 957,
                      CameraRecord = 964, LiveVideoSharing = 972, CaptureSetting = 912;

// Setting
inline constexpr UINT ClassManagement = 4117, DeviceManagement = 4116, AutoSelectOn = 4057,
                      AutoSelectOff = 4061, DataBase = 4115;
// These three are no range: 4060 falls between AutoSelectOn (4057) and AutoSelectOff (4061), so
// they must be addressed one by one.
inline constexpr UINT RemindCaptureBackground = 4051, ButtonSetting = 4054, PointerSetting = 4060;
// The same commands under a second id.
inline constexpr UINT ClassManagementAlias = 4053, AutoSelectOnAlias = 4002, AutoSelectOffAlias = 4003;

// Help
inline constexpr UINT Help = 6613, OnlineHelp = 6470, CheckForUpdate = 6615, CustomerExperience = 6616,
                      About = 6617;

// The panel's controls.
inline constexpr UINT FileButton = 7273, EditButton = 7274, ViewButton = 7275, InsertButton = 7276,
                      ToolsButton = 7277, HelpButton = 7278, ZoomOutButton = 7279, ZoomInButton = 7280,
                      NormalModeButton = 7281, MinimizeButton = 7284, RestoreButton = 7285,
                      CloseButton = 7286, CameraButton = 7404, DesktopModeButton = 7426, ZoomEdit = 7427,
                      FullScreenButton = 7489, SinglePageButton = 7499, WindowButton = 5070,
                      SettingButton = 8164, VoteButton = 8035, AddPageButton = 5069,
                      PreviousPageButton = 5071, NextPageButton = 5072, SplitWindowButton = 5073;
// Created hidden and never used.
inline constexpr UINT UnusedButtons[] = {7282, 7283, 3019};

} // namespace MenuId
