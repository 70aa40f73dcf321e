# Sourced by the benchmarks that measure the program's CPU time; they set $seconds first.
ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
clk=$(getconf CLK_TCK)
# share_over_measurement PID: its CPU time over the next $seconds, as a percentage of one core.
share_over_measurement() {
  local before after
  before=$(ticks_of "$1")
  sleep "$seconds"
  after=$(ticks_of "$1")
  awk -v t=$((after - before)) -v c="$clk" -v s="$seconds" 'BEGIN {printf "%.2f", 100 * t / c / s}'
}
