# Kernel-call stubs: the call number in v1, arguments already in a0-a3, the
# result in v0. Interrupt-context forms use the negative numbers.
    .set noreorder
    .text

#define KERNEL_CALL(name, number) \
    .globl name;                  \
    .ent name;                    \
name:                             \
    li      $3, number;           \
    syscall;                      \
    jr      $31;                  \
    nop;                          \
    .end name

KERNEL_CALL(ResetEE, 1)
KERNEL_CALL(SetGsCrt, 2)
KERNEL_CALL(Exit, 4)
KERNEL_CALL(AddIntcHandler, 16)
KERNEL_CALL(RemoveIntcHandler, 17)
KERNEL_CALL(AddDmacHandler, 18)
KERNEL_CALL(RemoveDmacHandler, 19)
KERNEL_CALL(_EnableIntc, 20)
KERNEL_CALL(_DisableIntc, 21)
KERNEL_CALL(_EnableDmac, 22)
KERNEL_CALL(_DisableDmac, 23)
KERNEL_CALL(CreateThread, 32)
KERNEL_CALL(DeleteThread, 33)
KERNEL_CALL(StartThread, 34)
KERNEL_CALL(ExitThread, 35)
KERNEL_CALL(ChangeThreadPriority, 41)
KERNEL_CALL(RotateThreadReadyQueue, 43)
KERNEL_CALL(GetThreadId, 47)
KERNEL_CALL(ReferThreadStatus, 48)
KERNEL_CALL(SleepThread, 50)
KERNEL_CALL(WakeupThread, 51)
KERNEL_CALL(CancelWakeupThread, 53)
KERNEL_CALL(SetupThread, 60)
KERNEL_CALL(SetupHeap, 61)
KERNEL_CALL(EndOfHeap, 62)
KERNEL_CALL(CreateSema, 64)
KERNEL_CALL(DeleteSema, 65)
KERNEL_CALL(SignalSema, 66)
KERNEL_CALL(iSignalSema, -67)
KERNEL_CALL(WaitSema, 68)
KERNEL_CALL(PollSema, 69)
KERNEL_CALL(iPollSema, -70)
KERNEL_CALL(ReferSemaStatus, 71)
KERNEL_CALL(FlushCache, 100)
KERNEL_CALL(GsGetIMR, 112)
KERNEL_CALL(GsPutIMR, 113)
KERNEL_CALL(SetSyscall, 116)
KERNEL_CALL(sceSifStopDma, 107)
KERNEL_CALL(sceSifDmaStat, 118)
KERNEL_CALL(sceSifSetDma, 119)
KERNEL_CALL(sceSifSetDChain, 120)
KERNEL_CALL(sceSifSetReg, 121)
KERNEL_CALL(sceSifGetReg, 122)
KERNEL_CALL(Deci2Call, 124)
KERNEL_CALL(MachineType, 126)
KERNEL_CALL(GetMemorySize, 127)

# Thread control, the interrupt-context thread forms and event flags.
KERNEL_CALL(ExitDeleteThread, 36)
KERNEL_CALL(TerminateThread, 37)
KERNEL_CALL(iTerminateThread, -38)
KERNEL_CALL(DisableDispatchThread, 39)
KERNEL_CALL(EnableDispatchThread, 40)
KERNEL_CALL(iChangeThreadPriority, -42)
KERNEL_CALL(iRotateThreadReadyQueue, -44)
KERNEL_CALL(ReleaseWaitThread, 45)
KERNEL_CALL(iReleaseWaitThread, -46)
KERNEL_CALL(iReferThreadStatus, -49)
KERNEL_CALL(iWakeupThread, -52)
KERNEL_CALL(iCancelWakeupThread, -54)
KERNEL_CALL(SuspendThread, 55)
KERNEL_CALL(iSuspendThread, -56)
KERNEL_CALL(ResumeThread, 57)
KERNEL_CALL(iResumeThread, -58)
KERNEL_CALL(iReferSemaStatus, -72)
KERNEL_CALL(CreateEventFlag, 80)
KERNEL_CALL(DeleteEventFlag, 81)
KERNEL_CALL(SetEventFlag, 82)
KERNEL_CALL(iSetEventFlag, -83)
KERNEL_CALL(ClearEventFlag, 84)
KERNEL_CALL(iClearEventFlag, -85)
KERNEL_CALL(WaitEventFlag, 86)
KERNEL_CALL(PollEventFlag, 87)
KERNEL_CALL(iPollEventFlag, -88)
KERNEL_CALL(ReferEventFlagStatus, 89)
KERNEL_CALL(iReferEventFlagStatus, -90)

# Any call by number: RawKernelCall(number, a0, a1, a2) -> v0.
    .globl RawKernelCall
    .ent RawKernelCall
RawKernelCall:
    move    $3, $4
    move    $4, $5
    move    $5, $6
    move    $6, $7
    syscall
    jr      $31
    nop
    .end RawKernelCall

# Handler chains, alarms and the remaining kernel answers.
KERNEL_CALL(AddIntcHandler2, 16)
KERNEL_CALL(AddDmacHandler2, 18)
KERNEL_CALL(_iEnableDmac, -28)
KERNEL_CALL(_iDisableDmac, -29)
KERNEL_CALL(EnableIntcHandler, 92)
KERNEL_CALL(DisableIntcHandler, 93)
KERNEL_CALL(EnableDmacHandler, 94)
KERNEL_CALL(DisableDmacHandler, 95)
KERNEL_CALL(SetAlarm, 24)
KERNEL_CALL(ReleaseAlarm, 25)
KERNEL_CALL(iSetAlarm, -30)
KERNEL_CALL(iReleaseAlarm, -31)
KERNEL_CALL(SetOsdConfigParam, 74)
KERNEL_CALL(GetOsdConfigParam, 75)
KERNEL_CALL(SetOsdConfigParam2, 110)
KERNEL_CALL(GetOsdConfigParam2, 111)
KERNEL_CALL(GetCop0, 99)
KERNEL_CALL(iFlushCache, -104)
KERNEL_CALL(SetVSyncFlag, 115)
