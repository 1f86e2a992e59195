#pragma once
// What the result panels record for the run report ("progress" section, levels/ProgressReport):
// every payout of the win panel and every choice made on the result panels, each with its frame.
#include <cstdint>
#include <string>
#include <vector>

// One payout: what was asked for (amount = base reward x multiplier), what was paid (amount
// div 20, times 20, or what fits below the largest balance), whether it reached the disk, and
// the gold balance before and after it was stored.
struct PayoutRecord {
    std::int64_t frame = 0;       // stored (the choice was made)
    std::int64_t landedFrame = 0; // the flight's last coin landed
    int amount = 0;
    int multiplier = 1;
    int paid = 0;
    bool stored = false;
    int goldBefore = 0;
    int goldAfter = 0;
};

// One press or outcome on a result panel: "GoldRanPanel" with "NoThinks", "Click",
// "videoSucceeded", "videoFailed"; "FailPanel" with "ResetLevel". `multiple` is the bar's
// multiplier at that moment (win panel only); `ignored` marks a press after the choice was made.
struct ResultChoiceRecord {
    std::int64_t frame = 0;
    std::string panel;
    std::string choice;
    int multiple = 0;
    bool ignored = false;
};

void recordPayout(const PayoutRecord& payout);
// Stamps the current frame.
void recordResultChoice(const std::string& panel, const std::string& choice, int multiple = 0, bool ignored = false);

const std::vector<PayoutRecord>& payoutRecords();
const std::vector<ResultChoiceRecord>& resultChoiceRecords();
// Forgets the records of an earlier run.
void clearResultRecords();
