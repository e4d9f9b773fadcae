// The kernel-call vocabulary, numbers 0 to 127 in order: one line per number
// with its handler and how it behaves. The built-in call table, the trace
// labels and the handler declarations are all generated from this one list,
// so a handler and its label cannot drift apart. Numbers 128 to 255 have no
// call (SYSCALL_NI).
//
// Behaviours:
//   PAUSE    not emulated: trace, pause, PC stays on the SYSCALL
//   IGNORED  trace, PC += 4, v0 untouched
//   OWN      a handler written in one of the kernel's source files
//   SAME     the handler of an earlier number, listed again
//
// KERNEL_CALL(number, handler, behaviour)
// KERNEL_CALL_LABELLED(number, handler, behaviour, label): the trace label
//   differs from the handler's name.
#pragma once

// Each entry calls one of the two macros passed in, so every expansion site must define both. The
// declaration site, for example, turns KERNEL_CALL(118, SYSCALL_sceSifDmaStat, OWN) into void
// SYSCALL_sceSifDmaStat(); and ignores the number and behaviour. Entries carry no separator of
// their own, so the passed macros must supply any punctuation. SAME entries (26, 27, 105) name an
// earlier handler again, which only repeats a function declaration and so compiles. Only 90 uses
// the labelled form. The last entry has no trailing backslash, so a new last entry needs one added
// to the entry before it.
#define ZORVAN_KERNEL_CALLS(KERNEL_CALL, KERNEL_CALL_LABELLED)                                      \
    KERNEL_CALL(0, SYSCALL_RFU000_FullReset, PAUSE)                                                 \
    KERNEL_CALL(1, SYSCALL_ResetEE, IGNORED)                                                        \
    KERNEL_CALL(2, SYSCALL_SetGsCrt, OWN)                                                           \
    KERNEL_CALL(3, SYSCALL_RFU003, PAUSE)                                                           \
    KERNEL_CALL(4, SYSCALL_Exit, OWN)                                                               \
    KERNEL_CALL(5, SYSCALL_RFU005, PAUSE)                                                           \
    KERNEL_CALL(6, SYSCALL_LoadPS2Exe, PAUSE)                                                       \
    KERNEL_CALL(7, SYSCALL_ExecPS2, PAUSE)                                                          \
    KERNEL_CALL(8, SYSCALL_RFU008, PAUSE)                                                           \
    KERNEL_CALL(9, SYSCALL_RFU009, PAUSE)                                                           \
    KERNEL_CALL(10, SYSCALL_AddSbusIntcHandler, PAUSE)                                              \
    KERNEL_CALL(11, SYSCALL_RemoveSbusIntcHandler, PAUSE)                                           \
    KERNEL_CALL(12, SYSCALL_Interrupt2Iop, PAUSE)                                                   \
    KERNEL_CALL(13, SYSCALL_SetVTLBRefillHandler, PAUSE)                                            \
    KERNEL_CALL(14, SYSCALL_SetVCommonHandler, IGNORED)                                             \
    KERNEL_CALL(15, SYSCALL_SetVInterruptHandler, PAUSE)                                            \
    KERNEL_CALL(16, SYSCALL_AddIntcHandler, OWN)                                                    \
    KERNEL_CALL(17, SYSCALL_RemoveIntcHandler, OWN)                                                 \
    KERNEL_CALL(18, SYSCALL_AddDmacHandler, OWN)                                                    \
    KERNEL_CALL(19, SYSCALL_RemoveDmacHandler, OWN)                                                 \
    KERNEL_CALL(20, SYSCALL__EnableIntc, OWN)                                                       \
    KERNEL_CALL(21, SYSCALL__DisableIntc, OWN)                                                      \
    KERNEL_CALL(22, SYSCALL__EnableDmac, OWN)                                                       \
    KERNEL_CALL(23, SYSCALL__DisableDmac, OWN)                                                      \
    KERNEL_CALL(24, SYSCALL__SetAlarm, OWN)                                                         \
    KERNEL_CALL(25, SYSCALL__ReleaseAlarm, OWN)                                                     \
    KERNEL_CALL(26, SYSCALL__EnableIntc, SAME)                                                      \
    KERNEL_CALL(27, SYSCALL__DisableIntc, SAME)                                                     \
    KERNEL_CALL(28, SYSCALL__iEnableDmac, OWN)                                                      \
    KERNEL_CALL(29, SYSCALL__iDisableDmac, OWN)                                                     \
    KERNEL_CALL(30, SYSCALL__iSetAlarm, OWN)                                                        \
    KERNEL_CALL(31, SYSCALL__iReleaseAlarm, OWN)                                                    \
    KERNEL_CALL(32, SYSCALL_CreateThread, OWN)                                                      \
    KERNEL_CALL(33, SYSCALL_DeleteThread, OWN)                                                      \
    KERNEL_CALL(34, SYSCALL_StartThread, OWN)                                                       \
    KERNEL_CALL(35, SYSCALL_ExitThread, OWN)                                                        \
    KERNEL_CALL(36, SYSCALL_ExitDeleteThread, OWN)                                                  \
    KERNEL_CALL(37, SYSCALL_TerminateThread, OWN)                                                   \
    KERNEL_CALL(38, SYSCALL_iTerminateThread, OWN)                                                  \
    KERNEL_CALL(39, SYSCALL_DisableDispatchThread, OWN)                                             \
    KERNEL_CALL(40, SYSCALL_EnableDispatchThread, OWN)                                              \
    KERNEL_CALL(41, SYSCALL_ChangeThreadPriority, OWN)                                              \
    KERNEL_CALL(42, SYSCALL_iChangeThreadPriority, OWN)                                             \
    KERNEL_CALL(43, SYSCALL_RotateThreadReadyQueue, OWN)                                            \
    KERNEL_CALL(44, SYSCALL_iRotateThreadReadyQueue, OWN)                                           \
    KERNEL_CALL(45, SYSCALL_ReleaseWaitThread, OWN)                                                 \
    KERNEL_CALL(46, SYSCALL_iReleaseWaitThread, OWN)                                                \
    KERNEL_CALL(47, SYSCALL_GetThreadId, OWN)                                                       \
    KERNEL_CALL(48, SYSCALL_ReferThreadStatus, OWN)                                                 \
    KERNEL_CALL(49, SYSCALL_iReferThreadStatus, OWN)                                                \
    KERNEL_CALL(50, SYSCALL_SleepThread, OWN)                                                       \
    KERNEL_CALL(51, SYSCALL_WakeupThread, OWN)                                                      \
    KERNEL_CALL(52, SYSCALL_iWakeupThread, OWN)                                                     \
    KERNEL_CALL(53, SYSCALL_CancelWakeupThread, OWN)                                                \
    KERNEL_CALL(54, SYSCALL_iCancelWakeupThread, OWN)                                               \
    KERNEL_CALL(55, SYSCALL_SuspendThread, OWN)                                                     \
    KERNEL_CALL(56, SYSCALL_iSuspendThread, OWN)                                                    \
    KERNEL_CALL(57, SYSCALL_ResumeThread, OWN)                                                      \
    KERNEL_CALL(58, SYSCALL_iResumeThread, OWN)                                                     \
    KERNEL_CALL(59, SYSCALL_JoinThread, PAUSE)                                                      \
    KERNEL_CALL(60, SYSCALL_RFU060, OWN)                                                            \
    KERNEL_CALL(61, SYSCALL_RFU061, OWN)                                                            \
    KERNEL_CALL(62, SYSCALL_EndOfHeap, OWN)                                                         \
    KERNEL_CALL(63, SYSCALL_RFU063, PAUSE)                                                          \
    KERNEL_CALL(64, SYSCALL_CreateSema, OWN)                                                        \
    KERNEL_CALL(65, SYSCALL_DeleteSema, OWN)                                                        \
    KERNEL_CALL(66, SYSCALL_SignalSema, OWN)                                                        \
    KERNEL_CALL(67, SYSCALL_iSignalSema, OWN)                                                       \
    KERNEL_CALL(68, SYSCALL_WaitSema, OWN)                                                          \
    KERNEL_CALL(69, SYSCALL_PollSema, OWN)                                                          \
    KERNEL_CALL(70, SYSCALL_iPollSema, OWN)                                                         \
    KERNEL_CALL(71, SYSCALL_ReferSemaStatus, OWN)                                                   \
    KERNEL_CALL(72, SYSCALL_iReferSemaStatus, OWN)                                                  \
    KERNEL_CALL(73, SYSCALL_RFU073, PAUSE)                                                          \
    KERNEL_CALL(74, SYSCALL_SetOsdConfigParam, OWN)                                                 \
    KERNEL_CALL(75, SYSCALL_GetOsdConfigParam, OWN)                                                 \
    KERNEL_CALL(76, SYSCALL_GetGsHParam, PAUSE)                                                     \
    KERNEL_CALL(77, SYSCALL_GetGsVParam, PAUSE)                                                     \
    KERNEL_CALL(78, SYSCALL_SetGsHParam, PAUSE)                                                     \
    KERNEL_CALL(79, SYSCALL_SetGsVParam, IGNORED)                                                   \
    KERNEL_CALL(80, SYSCALL_RFU080_CreateEventFlag, OWN)                                            \
    KERNEL_CALL(81, SYSCALL_RFU081_DeleteEventFlag, OWN)                                            \
    KERNEL_CALL(82, SYSCALL_RFU082_SetEventFlag, OWN)                                               \
    KERNEL_CALL(83, SYSCALL_RFU083_iSetEventFlag, OWN)                                              \
    KERNEL_CALL(84, SYSCALL_RFU084_ClearEventFlag, OWN)                                             \
    KERNEL_CALL(85, SYSCALL_RFU085_iClearEventFlag, OWN)                                            \
    KERNEL_CALL(86, SYSCALL_RFU086_WaitEvnetFlag, OWN)                                              \
    KERNEL_CALL(87, SYSCALL_RFU087_PollEvnetFlag, OWN)                                              \
    KERNEL_CALL(88, SYSCALL_RFU088_iPollEvnetFlag, OWN)                                             \
    KERNEL_CALL(89, SYSCALL_RFU089_ReferEventFlagStatus, OWN)                                       \
    KERNEL_CALL_LABELLED(90, SYSCALL_RFU090_iReferEventFlagStatus, OWN,                             \
                         "SYSCALL_RFU089_iReferEventFlagStatus")                                    \
    KERNEL_CALL(91, SYSCALL_RFU091, IGNORED)                                                        \
    KERNEL_CALL(92, SYSCALL_EnableIntcHandler, OWN)                                                 \
    KERNEL_CALL(93, SYSCALL_DisableIntcHandler, OWN)                                                \
    KERNEL_CALL(94, SYSCALL_EnableDmacHandler, OWN)                                                 \
    KERNEL_CALL(95, SYSCALL_DisableDmacHandler, OWN)                                                \
    KERNEL_CALL(96, SYSCALL_KSeg0, PAUSE)                                                           \
    KERNEL_CALL(97, SYSCALL_EnableCache, IGNORED)                                                   \
    KERNEL_CALL(98, SYSCALL_DisableCache, IGNORED)                                                  \
    KERNEL_CALL(99, SYSCALL_GetCop0, OWN)                                                           \
    KERNEL_CALL(100, SYSCALL_FlushCache, OWN)                                                       \
    KERNEL_CALL(101, SYSCALL_RFU101_105, PAUSE)                                                     \
    KERNEL_CALL(102, SYSCALL_CpuConfig, PAUSE)                                                      \
    KERNEL_CALL(103, SYSCALL_iGetCop0, OWN)                                                         \
    KERNEL_CALL(104, SYSCALL_iFlushCache, OWN)                                                      \
    KERNEL_CALL(105, SYSCALL_RFU101_105, SAME)                                                      \
    KERNEL_CALL(106, SYSCALL_iCpuConfig, PAUSE)                                                     \
    KERNEL_CALL(107, SYSCALL_sceSifStopDma, OWN)                                                    \
    KERNEL_CALL(108, SYSCALL_SetCPUTimerHandler, PAUSE)                                             \
    KERNEL_CALL(109, SYSCALL_SetCPUTimer, PAUSE)                                                    \
    KERNEL_CALL(110, SYSCALL_SetOsdConfigParam2, OWN)                                               \
    KERNEL_CALL(111, SYSCALL_GetOsdConfigParam2, OWN)                                               \
    KERNEL_CALL(112, SYSCALL_GsGetIMR, OWN)                                                         \
    KERNEL_CALL(113, SYSCALL_GsPutIMR, OWN)                                                         \
    KERNEL_CALL(114, SYSCALL_SetPgifHandler, PAUSE)                                                 \
    KERNEL_CALL(115, SYSCALL_SetVSyncFlag, OWN)                                                     \
    KERNEL_CALL(116, SYSCALL_RFU116, OWN)                                                           \
    KERNEL_CALL(117, SYSCALL_print, PAUSE)                                                          \
    KERNEL_CALL(118, SYSCALL_sceSifDmaStat, OWN)                                                    \
    KERNEL_CALL(119, SYSCALL_sceSifSetDma, OWN)                                                     \
    KERNEL_CALL(120, SYSCALL_sceSifSetDChain, OWN)                                                  \
    KERNEL_CALL(121, SYSCALL_sceSifSetReg, OWN)                                                     \
    KERNEL_CALL(122, SYSCALL_sceSifGetReg, OWN)                                                     \
    KERNEL_CALL(123, SYSCALL_ExecOSD, OWN)                                                          \
    KERNEL_CALL(124, SYSCALL_Deci2Call, OWN)                                                        \
    KERNEL_CALL(125, SYSCALL_PSMode, OWN)                                                           \
    KERNEL_CALL(126, SYSCALL_MachineType, OWN)                                                      \
    KERNEL_CALL(127, SYSCALL_GetMemorySize, OWN)
