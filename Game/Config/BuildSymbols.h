#pragma once
// Conditions of the methods that the build symbols keep or remove. A call written through one of
// these macros stays where at least one of the method's symbols is defined; elsewhere the whole
// statement disappears and its arguments are never evaluated. The symbols come from the build
// (ZORVO_SYMBOL_<name>, see Game/Config/CMakeLists.txt).

#if defined(ZORVO_SYMBOL_TW)
#define ZORVO_IF_TW(call) call
#else
#define ZORVO_IF_TW(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_HK)
#define ZORVO_IF_HK(call) call
#else
#define ZORVO_IF_HK(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_CN)
#define ZORVO_IF_CN(call) call
#else
#define ZORVO_IF_CN(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_TH)
#define ZORVO_IF_TH(call) call
#else
#define ZORVO_IF_TH(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_KWD_Debug)
#define ZORVO_IF_KWD_DEBUG(call) call
#else
#define ZORVO_IF_KWD_DEBUG(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_QA)
#define ZORVO_IF_QA(call) call
#else
#define ZORVO_IF_QA(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_Release)
#define ZORVO_IF_RELEASE(call) call
#else
#define ZORVO_IF_RELEASE(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_ZORVO_ANDROID)
#define ZORVO_IF_ANDROID(call) call
#else
#define ZORVO_IF_ANDROID(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_ZORVO_IOS)
#define ZORVO_IF_IOS(call) call
#else
#define ZORVO_IF_IOS(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_ZORVO_STANDALONE)
#define ZORVO_IF_STANDALONE(call) call
#else
#define ZORVO_IF_STANDALONE(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_ZORVO_EDITOR) || defined(ZORVO_SYMBOL_ZORVO_STANDALONE_WIN)
#define ZORVO_IF_EDITOR_OR_STANDALONE_WIN(call) call
#else
#define ZORVO_IF_EDITOR_OR_STANDALONE_WIN(call) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_DEBUG_LEVEL_LOG) || defined(ZORVO_SYMBOL_ZORVO_EDITOR)
#define ZORVO_IF_ASSERTS(call) call
#else
#define ZORVO_IF_ASSERTS(call) ((void)0)
#endif
