/* Minimal runtime for console programs run on Zorvan: kernel calls by the
 * numbers of the call table, text on the serial output line, self-checks. */
#ifndef ZORVAN_GUEST_H
#define ZORVAN_GUEST_H

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;
typedef unsigned long long u64;
typedef signed char s8;
typedef short s16;
typedef int s32;
typedef long long s64;

/* Kernel calls. */
void ResetEE(u32 mask);
void SetGsCrt(s16 interlace, s16 mode, s16 field);
void Exit(s32 code) __attribute__((noreturn));
s32 AddIntcHandler(s32 cause, s32 (*handler)(s32 cause), s32 next);
s32 RemoveIntcHandler(s32 cause, s32 handlerId);
s32 AddDmacHandler(s32 channel, s32 (*handler)(s32 channel), s32 next);
s32 RemoveDmacHandler(s32 channel, s32 handlerId);
s32 _EnableIntc(s32 cause);
s32 _DisableIntc(s32 cause);
s32 _EnableDmac(s32 channel);
s32 _DisableDmac(s32 channel);

typedef struct {
    s32 status;
    void (*func)(void *);
    void *stack;
    s32 stack_size;
    void *gp_reg;
    s32 initial_priority;
    s32 current_priority;
    u32 attr;
    u32 option;
    s32 waitType;
    s32 waitId;
    s32 wakeupCount;
} ee_thread_t;

typedef struct {
    s32 count;
    s32 max_count;
    s32 init_count;
    s32 wait_threads;
    u32 attr;
    u32 option;
} ee_sema_t;

s32 CreateThread(ee_thread_t *thread);
s32 DeleteThread(s32 id);
s32 StartThread(s32 id, void *arg);
void ExitThread(void);
s32 ChangeThreadPriority(s32 id, s32 priority);
s32 RotateThreadReadyQueue(s32 priority);
s32 GetThreadId(void);
s32 ReferThreadStatus(s32 id, ee_thread_t *info);
s32 SleepThread(void);
s32 WakeupThread(s32 id);
s32 CancelWakeupThread(s32 id);
void *SetupThread(void *gp, void *stack, s32 stack_size, void *args, void *root);
void SetupHeap(void *heap, s32 size);
void *EndOfHeap(void);
s32 CreateSema(ee_sema_t *sema);
s32 DeleteSema(s32 id);
s32 SignalSema(s32 id);
s32 iSignalSema(s32 id);
s32 WaitSema(s32 id);
s32 PollSema(s32 id);
s32 iPollSema(s32 id);
s32 ReferSemaStatus(s32 id, ee_sema_t *info);

/* Thread control, the interrupt-context thread forms and event flags. */
void ExitDeleteThread(void);
s32 TerminateThread(s32 id);
s32 iTerminateThread(s32 id);
s32 DisableDispatchThread(void);
s32 EnableDispatchThread(void);
s32 iChangeThreadPriority(s32 id, s32 priority);
s32 iRotateThreadReadyQueue(s32 priority);
s32 ReleaseWaitThread(s32 id);
s32 iReleaseWaitThread(s32 id);
s32 iReferThreadStatus(s32 id, ee_thread_t *info);
s32 iWakeupThread(s32 id);
s32 iCancelWakeupThread(s32 id);
s32 SuspendThread(s32 id);
s32 iSuspendThread(s32 id);
s32 ResumeThread(s32 id);
s32 iResumeThread(s32 id);
s32 iReferSemaStatus(s32 id, ee_sema_t *info);

typedef struct {
    u32 attr;     /* EVENT_FLAG_MULTIPLE_WAITERS lets several threads wait */
    u32 option;
    u32 initBits;
} ee_eventflag_t;

typedef struct {
    u32 attr;
    u32 option;
    u32 initBits;
    u32 currBits;
    s32 numThreads;
    s32 reserved[2];
} ee_eventflag_status_t;

#define EVENT_FLAG_MULTIPLE_WAITERS 0x02
#define WAIT_EVENT_AND 0x00
#define WAIT_EVENT_OR 0x01
#define WAIT_EVENT_CLEAR 0x10
#define WAIT_EVENT_CLEAR_ALL 0x20

s32 CreateEventFlag(ee_eventflag_t *flag);
s32 DeleteEventFlag(s32 id);
s32 SetEventFlag(s32 id, u32 bits);
s32 iSetEventFlag(s32 id, u32 bits);
s32 ClearEventFlag(s32 id, u32 bits);
s32 iClearEventFlag(s32 id, u32 bits);
s32 WaitEventFlag(s32 id, u32 bits, u32 mode, u32 *result);
s32 PollEventFlag(s32 id, u32 bits, u32 mode, u32 *result);
s32 iPollEventFlag(s32 id, u32 bits, u32 mode, u32 *result);
s32 ReferEventFlagStatus(s32 id, ee_eventflag_status_t *info);
s32 iReferEventFlagStatus(s32 id, ee_eventflag_status_t *info);
void FlushCache(s32 mode);
u64 GsGetIMR(void);
void GsPutIMR(u64 imr);
void SetSyscall(s32 number, void *address);
s32 Deci2Call(s32 function, u32 *param);
s32 MachineType(void);
s32 GetMemorySize(void);
/* Handler chains (next: 0 first, -1 last, else before that handler id; the
 * call answers the new handler's id), alarms after a number of horizontal
 * lines, and the remaining kernel answers. */
s32 AddIntcHandler2(s32 cause, s32 (*handler)(s32 cause, void *arg, void *addr), s32 next, void *arg);
s32 AddDmacHandler2(s32 channel, s32 (*handler)(s32 channel, void *arg, void *addr), s32 next, void *arg);
s32 _iEnableDmac(s32 channel);
s32 _iDisableDmac(s32 channel);
s32 EnableIntcHandler(s32 cause, s32 handlerId);
s32 DisableIntcHandler(s32 cause, s32 handlerId);
s32 EnableDmacHandler(s32 channel, s32 handlerId);
s32 DisableDmacHandler(s32 channel, s32 handlerId);
s32 SetAlarm(u16 lines, void (*handler)(s32 id, u16 lines, void *arg), void *arg);
s32 ReleaseAlarm(s32 id);
s32 iSetAlarm(u16 lines, void (*handler)(s32 id, u16 lines, void *arg), void *arg);
s32 iReleaseAlarm(s32 id);
void SetOsdConfigParam(u32 *config);
void GetOsdConfigParam(u32 *config);
s32 SetOsdConfigParam2(void *config, s32 size, s32 offset);
s32 GetOsdConfigParam2(void *config, s32 size, s32 offset);
s32 GetCop0(s32 reg);
void iFlushCache(s32 mode);
void SetVSyncFlag(u32 *flag, u64 *csr);
/* Any kernel call by number. */
s64 RawKernelCall(s32 number, s64 a0, s64 a1, s64 a2);

/* Hardware registers. */
#define ZG_REG32(address) (*(volatile u32 *)(address))
#define ZG_REG8(address) (*(volatile u8 *)(address))
#define ZG_SERIAL_OUT 0x1000F180

/* Text on the serial output line (one [STD_OUT] line per line feed). */
void zputc(char c);
void zputs(const char *text);
void zprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* Self-checks: each failure prints its name; zdone() exits with the number of
 * failures (0 when every check passed). */
void zcheck(int passed, const char *name);
void zcheck_eq(u64 actual, u64 expected, const char *name);
int zfailures(void);
/* For tests that store 128-bit results in a table: checks each against its
 * expected value (both halves) and prints it as "name high_low". */
void zcheck_quadwords(const char *const *names, const u64 *results, const u64 *expected, u32 count);
int zdone(void);

/* The bits of a float, for comparing results exactly. */
static inline u32 zfloat_bits(float value)
{
    union {
        float f;
        u32 u;
    } cell;
    cell.f = value;
    return cell.u;
}

/* Square root of the magnitude, as the console's SQRT.S gives it (a negative
 * number answers the root of its absolute value). */
float sqrtf(float x);

void *memset(void *dest, int value, unsigned long size);
void *memcpy(void *dest, const void *src, unsigned long size);

#endif
