# Запятая перед противительными союзами «но» и «а» внутри предложения.
rule 17
entry 180i "Запятая перед но"
record
  trigger но/3 ^A
  pattern anchor 1 min 2: _ report"," bound
end
entry 181a "Запятая перед а"
record
  pattern min 3: #520 p"" report"," "а" _
end
