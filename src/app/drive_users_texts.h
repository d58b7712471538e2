#pragma once
// The texts of the dialog that shows which programs hold a drive.

namespace tavimo::drive_users_texts {

// The caption, followed by the drive, as "使用中のプログラム (E:)".
inline constexpr wchar_t kTitle[] = L"使用中のプログラム";

inline constexpr const wchar_t* kColumns[3] = {L"プログラム", L"プロセスID", L"パス"};

// Followed by the number of processes that could not be looked at.
inline constexpr wchar_t kUninspected[] = L"確認できないプロセス: ";
inline constexpr wchar_t kNoneFound[] = L"このドライブを使用中のプログラムは見つかりませんでした";

// Only these two buttons, and no other caption holds 閉じ or 終了: "閉じる" can only ever mean this
// dialog, and "終了" only ever the chosen program, so neither is pressed in mistake for the other.
inline constexpr wchar_t kAskToClose[] = L"終了を依頼(&Q)";
inline constexpr wchar_t kClose[] = L"閉じる";

} // namespace tavimo::drive_users_texts
