-- The yardstick of the seven-line mix (BM_SevenLineLoop in bench/exec_bench.cpp):
-- the same statements in Lua 5.4 on a table of string registers, a name table
-- for the «$name» references, and the same numbers read from the texts.
-- Usage: lua5.4 seven_line_loop.lua [laps] [runs]
-- Prints the median run's lines per second (CPU time), seven lines a lap.
local laps = math.tointeger(tonumber(arg[1])) or 100000
local runs = math.tointeger(tonumber(arg[2])) or 5
local names = { cont = 5, flag = 7 }

local function mix(r)
  ::volta::
  r[names.cont] = tostring(tonumber(r[names.cont]) + 1)       -- inc $cont
  -- uma volta a mais
  if r[names.flag] == "sim" then goto nunca end                -- ifreg= $flag,sim,nunca
  if tonumber(r[5]) > tonumber(r[9]) then goto nunca end        -- ifreg> 5,#9,nunca
  if r[7] == "nao" then goto passa end                          -- if= 7,nao,goto,passa
  r[6] = tostring(tonumber(r[6]) + 1)                           -- inc 6
  ::passa::
  if r[names.flag] ~= "nao" then goto nunca end                 -- ifreg# $flag,nao,nunca
  if tonumber(r[5]) < tonumber(r[9]) then goto volta end        -- ifreg< 5,#9,volta
  ::nunca::
end

local rates = {}
for k = 1, runs do
  local r = {}
  for i = 0, 250 do r[i] = "" end
  r[5], r[6], r[7], r[9] = "0", "0", "nao", tostring(laps)
  local t0 = os.clock()
  mix(r)
  local t = os.clock() - t0
  if r[5] ~= tostring(laps) or r[6] ~= "0" then error("the loop left the wrong registers") end
  rates[k] = laps * 7 / t
end
table.sort(rates)
print(string.format("%.0f", rates[(runs + 1) // 2]))
