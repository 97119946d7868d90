# Повторяющиеся союзы: перед вторым «и ... и» нужна запятая.
rule 21
entry 94i "Запятая при повторяющихся союзах"
record
  trigger и/3 ^A
  pattern anchor 2 min 3: "и" _ report"," bound
end
