// The numbers of the Windows programs' resources, read by the resource scripts (quorvin.rc.in,
// version.rc.in) and by the code that loads the resources: plain macros, which the resource
// compiler understands too. The programs have no string table.
#pragma once

// The program's icon: the window's, its task bar button's and Explorer's (Explorer shows the
// icon with the lowest number). quorvin-query.exe carries it under the same number.
#define IDI_QUORVIN 1
// The picture on the query button, SpeedButton1.
#define IDI_SEARCH 2
// The common-controls manifest, under the number Windows reads as the process starts
// (CREATEPROCESS_MANIFEST_RESOURCE_ID).
#define IDR_MANIFEST 1
// The version information, under the number Windows reads it from (VS_VERSION_INFO).
#define IDR_VERSION 1
