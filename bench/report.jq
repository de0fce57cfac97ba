# Turns the benchmark binary's JSON output (interleaved repetitions) into the report tables.
# With --arg check 1 it yields only true or false: whether every target is met, the plug-in's
# share of a 240 Hz frame included. A pair that was not run (--benchmark_filter) shows as "not
# run" and is not met: a partial run proves nothing. A row without a target (null) is reported
# and bounds nothing.

# Per-repetition times of a benchmark, in repetition order: the CPU time of this process, or for
# a child process the CPU time the benchmark measured for it (reported as manual time).
def times($name):
  [.benchmarks[] | select(.run_type == "iteration" and .run_name == $name)]
  | sort_by(.repetition_index)
  | map(if ($name | endswith("/manual_time")) then .real_time else .cpu_time end);

def median: sort | .[(length - 1) / 2 | floor];

def ratio($a; $b):
  times($a) as $x | times($b) as $y
  | { median: (($x | median) / ($y | median)),
      each: [range(0; [$x, $y] | map(length) | min) | $x[.] / $y[.]] };

def rows: [
  ["settings panel frame / the same widgets, no host calls",
   "BM_PanelFrame", "BM_PanelFrame_WidgetsOnly", 1.20],
  ["settings panel frame / the same widgets plus its 13 host calls",
   "BM_PanelFrame", "BM_PanelFrame_WidgetsAndHostCalls", 1.10],
  ["plug-in window frame / the same Begin and End",
   "BM_WindowFrame", "BM_WindowFrame_BeginEnd", 1.15],
  ["scorewarp handler / its 27 host calls",
   "BM_ScorewarpCommand", "BM_ScorewarpCommand_HostCalls", 1.50],
  ["toggle_camera handler / its host call",
   "BM_ToggleCameraCommand", "BM_ToggleCameraCommand_HostCall", 1.10],
  ["scorewarp-sim -c plugin_enabled / a trivial program, same libraries",
   "BM_SimProcess/manual_time", "BM_SimProcess_TrivialProgram/manual_time", 1.25],
  ["  of it: a trivial program with the C++ streams / the same floor",
   "BM_SimProcess_TrivialIostreamProgram/manual_time",
   "BM_SimProcess_TrivialProgram/manual_time", null],
  ["  of it: scorewarp-sim --version / the same floor",
   "BM_SimProcess_Version/manual_time", "BM_SimProcess_TrivialProgram/manual_time", null],
  ["  of it: scorewarp-sim -c echo, a plug-in doing nothing / the same",
   "BM_SimProcess_EmptyPlugin/manual_time", "BM_SimProcess_TrivialProgram/manual_time", null],
  ["load cycle, through the host / the same cycle of an empty plug-in",
   "BM_LoadCycle", "BM_LoadCycle_EmptyPlugin", 1.50]
];

# The most of a 240 Hz frame (4.17 ms) that the plug-in's part of a host frame may take, in %.
def frameShareTarget: 0.15;
def frameMicrosAt240Hz: 4166.67;

# A number with $d decimals.
def fixed($d): (. * pow(10; $d) | round | tostring) as $s
  | ($s | length) as $n
  | if $d == 0 then $s
    elif $n <= $d then "0." + ("0" * ($d - $n)) + $s
    else $s[0:$n - $d] + "." + $s[$n - $d:] end;
# An allocation count per call: a one-time allocation spread over the iterations shows as 0.
def count: (. * 100 | round) / 100 | tostring;
def fmt2: fixed(2);
def fmt3: fixed(3);

def pad($n): tostring | . + (" " * ([$n - length, 0] | max));

# Counters of one benchmark's first repetition (allocations do not vary between repetitions).
def counters($name):
  [.benchmarks[] | select(.run_type == "iteration" and .run_name == $name)][0];

def frameMicros($name): times($name) | median / 1000;

def ran($name): [times($name)[]] | length > 0;

def met: if . then "yes" else "NO" end;

. as $run
| [rows[] | . as [$what, $a, $b, $target]
   | if ($run | ran($a) and ran($b)) then
       ($run | ratio($a; $b)) as $r
       | { what: $what, median: $r.median, low: ($r.each | min), high: ($r.each | max),
           target: $target, met: ($target == null or $r.median <= $target) }
     else { what: $what, target: $target, met: ($target == null) } end] as $table
| (if ($run | ran("BM_HostFrame_WithPlugin") and ran("BM_HostFrame_Empty")) then
     ($run | frameMicros("BM_HostFrame_WithPlugin")) as $with
     | ($run | frameMicros("BM_HostFrame_Empty")) as $empty
     | { with: $with, part: ($with - $empty),
         share: (($with - $empty) / frameMicrosAt240Hz * 100) }
   else null end) as $frame
| ($frame != null and $frame.share <= frameShareTarget) as $frameMet
| if $check == "1" then ($table | all(.met)) and $frameMet
  else
    ("what" | pad(68)) + " ratio  spread        target  met?",
    ($table[] | (.what | pad(68)) + " "
                + if .median == null then "not run"
                  else (.median | fmt3 | pad(6)) + " "
                    + ((.low | fmt3) + "-" + (.high | fmt3) | pad(13)) + " "
                    + (if .target == null then "no bound" else "<= " + (.target | fmt2) end
                       | pad(8)) + " "
                    + (if .target == null then "-" else .met | met end) end),
    "",
    ("allocations per call" | pad(40)) + " plug-in  host answers  host, other",
    (["BM_PanelFrame", "BM_WindowFrame", "BM_HostFrame_WithPlugin", "BM_ScorewarpCommand",
      "BM_ToggleCameraCommand"][] as $name
     | select($run | ran($name))
     | ($run | counters($name)) as $c
     | ($name | pad(40)) + " " + ($c.allocs_plugin | count | pad(8)) + " "
       + ($c.allocs_host_answers | count | pad(13)) + " " + ($c.allocs_host_other | count)),
    "",
    (if $frame == null then
       "the plug-in's part of a 240 Hz frame: not run (<= \(frameShareTarget | fmt2) %)  NO"
     else
       "a host frame with the plug-in: \($frame.with | fmt2) us = \($frame.with / frameMicrosAt240Hz * 100 | fmt2) % of a 240 Hz frame (4.17 ms);",
       "the plug-in's part of it: \($frame.part | fmt2) us = \($frame.share | fmt2) %  <= \(frameShareTarget | fmt2) %  \($frameMet | met)"
     end)
  end
